/*
 * Carries a log message from the calling thread to standard error and to the subscribed handlers.
 * Debug::Write first decides from atomics whether the console or a handler wants the message, and
 * only then copies the text and, for warnings and errors, captures the stack. Handlers sit in two
 * channels of one process-wide LogState: channel 1 hears messages from every thread, channel 0
 * only those logged on the main thread. Handlers run synchronously on the logging thread, outside
 * the state lock, so they may subscribe, dispose or log themselves.
 */
#include "engine/log/Debug.h"

#include "engine/log/LogEvents.h"
#include "engine/log/StackTrace.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Shared between the channel list and the snapshots taken by Dispatch, so an entry, with its
// mutex, outlives its removal from the list.
struct HandlerEntry {
    std::uint64_t id = 0;
    LogEvent::Handler handler;
    // Held while the handler runs, so that Dispose() can wait for a call in progress on
    // another thread. Recursive because a handler may dispose its own subscription.
    std::recursive_mutex callMutex;
    // Read and written under callMutex. False makes a dispatch that copied the list before the
    // removal skip this handler.
    bool active = true;
};

// `mutex` guards the channel lists, nextId, owner and frameSource, while consoleMutex only covers
// printing. Don't take an entry's callMutex while holding `mutex`: a running handler holds its
// callMutex and may take `mutex` by subscribing or disposing, so the opposite order could
// deadlock.
struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<HandlerEntry>> channels[2];
    // The sizes of `channels`, readable without the lock on every log call.
    std::atomic<int> handlerCount[2]{0, 0};
    // Starts at 1 because id 0 marks a LogSubscription that holds nothing.
    std::uint64_t nextId = 1;
    std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
    const void* owner = nullptr;
    LogContext::FrameSource frameSource = nullptr;
    std::atomic<bool> console{true};
    std::atomic<int> consoleMinimum{0};
    std::mutex consoleMutex;
};

LogState& State() {
    // Built on first use, never destroyed: threads may log while the process exits.
    static LogState* state = new LogState();
    return *state;
}

// Above zero while this thread is running handlers; other threads' messages are unaffected.
thread_local int t_dispatchDepth = 0;

// Log < Warning < everything else, which is always an error of some kind.
int Severity(LogType type) {
    return type == LogType::Log ? 0 : type == LogType::Warning ? 1 : 2;
}

void WriteConsole(LogState& state, const LogMessage& message, bool onMainThread) {
    // Stays -1 off the main thread or with no frame source attached, and the line is then printed
    // without a frame number.
    long long frame = -1;
    {
        // The frame source runs under this lock, so Detach cannot return while its owner is in
        // use. For the same reason the source must not log or subscribe: the mutex is not
        // recursive.
        std::lock_guard lock(state.mutex);
        if (onMainThread && state.frameSource) frame = state.frameSource(state.owner);
    }
    std::lock_guard lock(state.consoleMutex);
    // Standard error: standard output belongs to the automation driver's JSON lines.
    if (frame >= 0) {
        std::fprintf(stderr, "[%s] [frame %lld] %.*s\n", LogTypeName(message.type).data(), frame,
                     static_cast<int>(message.text.size()), message.text.data());
    } else {
        std::fprintf(stderr, "[%s] %.*s\n", LogTypeName(message.type).data(), static_cast<int>(message.text.size()),
                     message.text.data());
    }
}

void Dispatch(LogState& state, int channel, const LogMessage& message) {
    std::vector<std::shared_ptr<HandlerEntry>> snapshot;
    {
        std::lock_guard lock(state.mutex);
        // A copy, so the list may change while handlers run. A handler added to this channel
        // meanwhile first hears a later message.
        snapshot = state.channels[channel];
    }
    for (auto& entry : snapshot) {
        // Also keeps two threads from running the same handler at once.
        std::lock_guard call(entry->callMutex);
        if (!entry->active) continue;
        // A throwing handler neither stops the ones after it nor reaches the code that logged. The
        // failure is printed directly, even with console output off, instead of going through
        // Debug again.
        try {
            entry->handler(message);
        } catch (const std::exception& e) {
            std::lock_guard lock(state.consoleMutex);
            std::fprintf(stderr, "[Exception] log handler failed: %s\n", e.what());
        } catch (...) {
            std::lock_guard lock(state.consoleMutex);
            std::fprintf(stderr, "[Exception] log handler failed with a non-standard exception\n");
        }
    }
}

// With the minimum set to Warning (1), a Log line (0) is hidden, while Warning (1) and Error (2)
// are shown.
bool ConsoleShows(const LogState& state, LogType type) {
    return state.console.load(std::memory_order_relaxed) &&
           Severity(type) >= state.consoleMinimum.load(std::memory_order_relaxed);
}

bool HandlersHear(const LogState& state, bool onMainThread) {
    // A message logged by a log handler stops at the console.
    if (t_dispatchDepth > 0) return false;
    return state.handlerCount[1].load(std::memory_order_relaxed) > 0 ||
           (onMainThread && state.handlerCount[0].load(std::memory_order_relaxed) > 0);
}

}  // namespace

std::string LogMessage::StackTraceText() const {
    // The log's own frames are left out by file, not counted: inlining and tail calls change
    // how many there are.
    static const std::vector<std::string> ownSources{"engine/log/Debug.cpp", "engine/log/StackTrace.cpp"};
    return stackTrace.ToString(ownSources);
}

std::string_view LogTypeName(LogType type) {
    switch (type) {
        case LogType::Log:
            return "Log";
        case LogType::Warning:
            return "Warning";
        case LogType::Error:
            return "Error";
        case LogType::Exception:
            return "Exception";
        case LogType::Assert:
            return "Assert";
    }
    return "Log";
}

bool Debug::IsReceived(LogType type) {
    const LogState& state = State();
    return ConsoleShows(state, type) || HandlersHear(state, LogContext::IsMainThread());
}

void Debug::Write(LogType type, std::string_view text) {
    LogState& state = State();
    bool onMainThread = LogContext::IsMainThread();
    bool console = ConsoleShows(state, type);
    bool handlers = HandlersHear(state, onMainThread);
    if (!console && !handlers) return;
    // Capturing the frames costs microseconds; a plain log line is not worth them.
    LogMessage message{type, std::string(text), Severity(type) > 0 ? StackTrace::Capture() : StackTrace()};
    if (console) WriteConsole(state, message, onMainThread);
    // A message logged by a log handler stops at the console: delivering it again could
    // recurse without end.
    if (!handlers) return;
    // Raised around both channels, so that HandlersHear answers false for whatever a handler logs
    // on this thread.
    ++t_dispatchDepth;
    Dispatch(state, 1, message);
    if (onMainThread) Dispatch(state, 0, message);
    --t_dispatchDepth;
}

void Debug::Log(std::string_view text) {
    Write(LogType::Log, text);
}
void Debug::LogWarning(std::string_view text) {
    Write(LogType::Warning, text);
}
void Debug::LogError(std::string_view text) {
    Write(LogType::Error, text);
}
void Debug::LogAssertion(std::string_view text) {
    Write(LogType::Assert, text);
}

// Only the what() text is kept. The stack trace is taken in Write, so it shows where the exception
// was logged, not where it was thrown.
void Debug::LogException(const std::exception& error) {
    Write(LogType::Exception, error.what());
}

void Debug::LogException(const std::exception_ptr& error) {
    if (error) Write(LogType::Exception, DescribeException(error));
}

std::string DescribeException(const std::exception_ptr& error) {
    if (!error) return {};
    try {
        // An exception_ptr gives no direct access to its exception; rethrowing is how the type and
        // message are reached.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "non-standard exception";
    }
}

void Debug::SetConsoleOutput(bool enabled) {
    State().console = enabled;
}
bool Debug::ConsoleOutput() {
    return State().console;
}

// Error, Exception and Assert share severity 2, so choosing one or another of them as the minimum
// has the same effect.
void Debug::SetConsoleMinimumLevel(LogType level) {
    State().consoleMinimum = Severity(level);
}

// Makes the calling thread the main thread and replaces any earlier owner. Owner and source change
// under one lock, so a source is never called with another's owner.
void LogContext::Attach(const void* owner, FrameSource frameSource) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.owner = owner;
    state.frameSource = frameSource;
    state.mainThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

void LogContext::Detach(const void* owner) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // If A attaches, then B, a late Detach from A leaves B in place. Detaching also leaves the
    // main thread as it was.
    if (state.owner != owner) return;
    state.owner = nullptr;
    state.frameSource = nullptr;
}

bool LogContext::IsMainThread() {
    return State().mainThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

LogSubscription LogEvent::Subscribe(Handler handler) {
    LogState& state = State();
    auto entry = std::make_shared<HandlerEntry>();
    entry->handler = std::move(handler);
    std::lock_guard lock(state.mutex);
    entry->id = state.nextId++;
    state.channels[m_Channel].push_back(entry);
    // Stored under the lock, so the count matches the list whenever the lock is free.
    state.handlerCount[m_Channel].store(static_cast<int>(state.channels[m_Channel].size()));
    return LogSubscription(m_Channel, entry->id);
}

LogSubscription::LogSubscription(LogSubscription&& other) noexcept : m_Channel(other.m_Channel), m_Id(other.m_Id) {
    // Only one subscription may own an id; with 0 here, the moved-from object's destructor does
    // nothing.
    other.m_Id = 0;
}

LogSubscription& LogSubscription::operator=(LogSubscription&& other) noexcept {
    if (this != &other) {
        // Ends the subscription held so far, which would otherwise stay in its channel with
        // nothing left to remove it.
        Dispose();
        m_Channel = other.m_Channel;
        m_Id = other.m_Id;
        other.m_Id = 0;
    }
    return *this;
}

LogSubscription::~LogSubscription() {
    Dispose();
}

// Removal from the list keeps later dispatches from seeing the entry; the wait on callMutex then
// lets a call on another thread finish, and clearing `active` stops snapshots already taken. After
// it returns the handler is not started again. Called from inside the handler itself, it returns
// at once and that call runs on to its end. A repeated call does nothing.
void LogSubscription::Dispose() {
    if (m_Id == 0) return;
    LogState& state = State();
    std::shared_ptr<HandlerEntry> entry;
    {
        std::lock_guard lock(state.mutex);
        auto& list = state.channels[m_Channel];
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->id == m_Id; });
        if (it != list.end()) {
            entry = *it;
            list.erase(it);
        }
        state.handlerCount[m_Channel].store(static_cast<int>(list.size()));
    }
    m_Id = 0;
    if (!entry) return;
    // Taken only after the state lock is released, since the handler being waited for may need
    // that lock to finish.
    std::lock_guard call(entry->callMutex);
    entry->active = false;
}

}  // namespace engine
