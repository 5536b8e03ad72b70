/*
 * Keeps the main loop's suspended coroutines and timers and resumes them at fixed points of a
 * frame. BeginFrame sets the frame number and clocks; each wait or timer is stamped with that
 * number, and RunContinuations handles only those from an earlier frame, while RunEndOfFrame
 * resumes its list without that check. Passes move a list out before running foreign code, which
 * may add to it. Cancelled entries are only marked and get dropped when a later pass meets them.
 * CancelAll fails whatever still waits at shutdown.
 */
#include "engine/async/FrameScheduler.h"

#include "engine/async/Cancellation.h"
#include "engine/async/MainThread.h"
#include "engine/async/WaitNode.h"
#include "engine/log/Debug.h"

#include <atomic>
#include <stdexcept>
#include <utility>

namespace engine {
namespace {

std::atomic<FrameScheduler*> g_Current{nullptr};

void RunCallback(const std::function<void()>& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogError("a timer callback failed with a non-standard exception");
    }
}

}  // namespace

namespace detail {

// The flag is set before anything else, so a second Resume() or Fail() from inside this one does
// nothing. The resumed coroutine may drop its own reference to the node, so callers hold a shared
// pointer and nothing here touches the node after resume().
void WaitNode::Resume() {
    if (finished) return;
    finished = true;
    registration.Dispose();
    predicate = nullptr;
    auto h = std::exchange(handle, nullptr);
    if (h) h.resume();
}

void WaitNode::Fail(std::exception_ptr failure) {
    if (finished) return;
    // The error must be stored before resuming, because the awaiter's await_resume() reads it to
    // rethrow.
    error = std::move(failure);
    Resume();
}

}  // namespace detail

// The node stays in the scheduler's list until the next RunTimers() skips it, but the callback and
// its captures are released now.
void TimerHandle::Cancel() {
    if (m_Node) {
        m_Node->canceled = true;
        m_Node->callback = nullptr;
    }
}

bool TimerHandle::IsActive() const {
    return m_Node && !m_Node->canceled;
}

FrameScheduler::FrameScheduler() = default;

FrameScheduler::~FrameScheduler() {
    ClearCurrent();
}

FrameScheduler* FrameScheduler::Current() {
    return g_Current.load(std::memory_order_acquire);
}

FrameScheduler& FrameScheduler::Require(const char* what) {
    FrameScheduler* scheduler = Current();
    if (!scheduler) {
        throw std::logic_error(std::string(what) + " needs a running Application");
    }
    return *scheduler;
}

void FrameScheduler::MakeCurrent() {
    g_Current.store(this, std::memory_order_release);
}

void FrameScheduler::ClearCurrent() {
    // A failed exchange overwrites its expected value, hence the local copy. A scheduler that is
    // not the current one leaves the other in place.
    FrameScheduler* self = this;
    g_Current.compare_exchange_strong(self, nullptr);
}

// Call this with a higher number before each RunContinuations(): entries stamped with the current
// number are put back, so without an advance nothing resumes.
void FrameScheduler::BeginFrame(long long frame, double scaledTime, double unscaledTime) {
    m_Frame = frame;
    m_ScaledTime = scaledTime;
    m_UnscaledTime = unscaledTime;
}

void FrameScheduler::SetRealtimeSource(std::function<double()> source) {
    m_Realtime = std::move(source);
}

double FrameScheduler::Now(TimeKind kind) const {
    switch (kind) {
        case TimeKind::Scaled:
            return m_ScaledTime;
        case TimeKind::Unscaled:
            return m_UnscaledTime;
        case TimeKind::Realtime:
            // Read live on each call, unlike the other two clocks, which stand still within a
            // frame. Without a source the unscaled time takes its place.
            return m_Realtime ? m_Realtime() : m_UnscaledTime;
    }
    return m_ScaledTime;
}

void FrameScheduler::WaitNextFrame(std::shared_ptr<detail::WaitNode> node) {
    ORCHARD_ASSERT_MAIN_THREAD("FrameScheduler::WaitNextFrame");
    node->frame = m_Frame;
    m_NextFrame.push_back(std::move(node));
}

void FrameScheduler::WaitDelay(std::shared_ptr<detail::WaitNode> node, TimeKind kind, double seconds) {
    ORCHARD_ASSERT_MAIN_THREAD("FrameScheduler::WaitDelay");
    node->frame = m_Frame;
    node->kind = kind;
    // With a delay of 0 the wait is due at once, yet the frame stamp still holds it back until a
    // later frame.
    node->due = Now(kind) + seconds;
    m_NewDelays.push_back(std::move(node));
}

void FrameScheduler::WaitUntil(std::shared_ptr<detail::WaitNode> node, std::function<bool()> predicate) {
    ORCHARD_ASSERT_MAIN_THREAD("FrameScheduler::WaitUntil");
    node->frame = m_Frame;
    node->predicate = std::move(predicate);
    m_Until.push_back(std::move(node));
}

void FrameScheduler::WaitEndOfFrame(std::shared_ptr<detail::WaitNode> node) {
    ORCHARD_ASSERT_MAIN_THREAD("FrameScheduler::WaitEndOfFrame");
    node->frame = m_Frame;
    m_EndOfFrame.push_back(std::move(node));
}

TimerHandle FrameScheduler::ScheduleTimer(TimeKind kind, double delay, double interval,
                                          std::function<void()> callback) {
    ORCHARD_ASSERT_MAIN_THREAD("FrameScheduler::ScheduleTimer");
    auto node = std::make_shared<detail::TimerNode>();
    node->kind = kind;
    node->due = Now(kind) + delay;
    node->interval = interval;
    node->frame = m_Frame;
    node->callback = std::move(callback);
    m_Timers.push_back(node);
    return TimerHandle(node);
}

TimerHandle FrameScheduler::ScheduleAfterFrames(int frames, std::function<void()> callback) {
    ORCHARD_ASSERT_MAIN_THREAD("FrameScheduler::ScheduleAfterFrames");
    auto node = std::make_shared<detail::TimerNode>();
    // With 2 frames, scheduled in frame 10, the count drops to 1 in frame 11 and to 0 in frame 12,
    // where it fires. Values below 1 count as 1, the earliest possible.
    node->framesLeft = frames < 1 ? 1 : frames;
    node->frame = m_Frame;
    node->callback = std::move(callback);
    m_Timers.push_back(node);
    return TimerHandle(node);
}

void FrameScheduler::RunContinuations() {
    ORCHARD_ASSERT_MAIN_THREAD("FrameScheduler::RunContinuations");
    // Each list is taken whole and what a resumed coroutine adds goes to a fresh list, so
    // a wait that begins during this pass is not seen until the next frame.
    ResumeNextFrameWaits();
    CheckWaitUntils();
    ResumeDueDelays();
    RunTimers();
}

void FrameScheduler::ResumeNextFrameWaits() {
    auto nodes = std::move(m_NextFrame);
    m_NextFrame.clear();
    for (auto& node : nodes) {
        if (node->finished) continue;
        if (node->frame < m_Frame) {
            node->Resume();
        } else {
            // Begun in this same frame, before the pass, so it goes back for the next one.
            m_NextFrame.push_back(node);
        }
    }
}

void FrameScheduler::CheckWaitUntils() {
    auto nodes = std::move(m_Until);
    m_Until.clear();
    std::vector<std::shared_ptr<detail::WaitNode>> keep;
    for (auto& node : nodes) {
        if (node->finished) continue;
        if (node->frame >= m_Frame) {
            keep.push_back(node);
            continue;
        }
        bool done = false;
        try {
            done = node->predicate();
        } catch (...) {
            // A throwing predicate ends the wait: the exception reaches the waiting coroutine
            // instead of the main loop.
            node->Fail(std::current_exception());
            continue;
        }
        if (done) {
            node->Resume();
        } else {
            keep.push_back(node);
        }
    }
    // Waits added by coroutines resumed in this pass go behind the older ones, which keeps the
    // order in which they began.
    keep.insert(keep.end(), std::make_move_iterator(m_Until.begin()), std::make_move_iterator(m_Until.end()));
    m_Until = std::move(keep);
}

void FrameScheduler::ResumeDueDelays() {
    auto fresh = std::move(m_NewDelays);
    m_NewDelays.clear();
    for (auto& node : fresh) {
        if (node->finished) continue;
        if (node->frame < m_Frame) {
            // There is one heap per clock, because due times of different clocks cannot be
            // compared. An entry moved here can already resume in this same pass.
            auto& heap = m_Delays[static_cast<int>(node->kind)];
            heap.push(DelayEntry{node->due, m_Sequence++, node});
        } else {
            m_NewDelays.push_back(node);
        }
    }
    PurgeFinishedDelays();
    for (int kind = 0; kind < 3; ++kind) {
        auto& heap = m_Delays[kind];
        double now = Now(static_cast<TimeKind>(kind));
        // Finished nodes are popped whatever their due time; Resume() ignores them. Delays started
        // by a resumed coroutine land in m_NewDelays, so they do not extend this loop.
        while (!heap.empty() && (heap.top().node->finished || heap.top().due <= now)) {
            auto node = heap.top().node;
            heap.pop();
            node->Resume();
        }
    }
}

void FrameScheduler::PurgeFinishedDelays() {
    // A cancelled delay stays in its heap until its due time; every few seconds the heaps
    // drop them, so that long delays cancelled again and again do not pile up.
    if (m_Frame % 256 != 0) return;
    for (auto& heap : m_Delays) {
        // Small heaps are not worth rebuilding; their finished entries leave when they reach the
        // top.
        if (heap.size() < 64) continue;
        std::vector<DelayEntry> live;
        live.reserve(heap.size());
        while (!heap.empty()) {
            if (!heap.top().node->finished) live.push_back(heap.top());
            heap.pop();
        }
        heap = DelayHeap(std::greater<DelayEntry>(), std::move(live));
    }
}

void FrameScheduler::RunTimers() {
    ORCHARD_ASSERT_MAIN_THREAD("FrameScheduler::RunTimers");
    auto timers = std::move(m_Timers);
    m_Timers.clear();
    std::vector<std::shared_ptr<detail::TimerNode>> keep;
    for (auto& timer : timers) {
        // Tested as each timer comes up, so a callback can still stop a timer later in the same
        // pass.
        if (timer->canceled) continue;
        if (timer->frame >= m_Frame) {
            keep.push_back(timer);
            continue;
        }
        bool fire = false;
        // A count of 0 or more marks a timer that goes by frames; the others compare their clock
        // with the due time.
        if (timer->framesLeft >= 0) {
            fire = --timer->framesLeft <= 0;
        } else {
            fire = Now(timer->kind) >= timer->due;
        }
        if (!fire) {
            keep.push_back(timer);
            continue;
        }
        // A copy is run because the callback may cancel its own timer, which clears the stored
        // function while it is executing.
        auto callback = timer->callback;
        bool repeats = timer->framesLeft < 0 && timer->interval > 0.0;
        if (repeats) {
            // Scheduled from the due time, not from now, so a repeating timer keeps its
            // rhythm when a frame runs late; it fires at most once per frame.
            timer->due += timer->interval;
            double now = Now(timer->kind);
            // A timer further behind skips the missed runs: with interval 1, due 5 and now 7.5,
            // the step gives 6, still past, so the next due time is 8.5.
            if (timer->due <= now) timer->due = now + timer->interval;
            keep.push_back(timer);
        } else {
            // Marked before the callback runs, so the handle already reports inactive inside it.
            timer->canceled = true;
            timer->callback = nullptr;
        }
        if (callback) RunCallback(callback);
    }
    keep.insert(keep.end(), std::make_move_iterator(m_Timers.begin()), std::make_move_iterator(m_Timers.end()));
    m_Timers = std::move(keep);
}

void FrameScheduler::RunEndOfFrame() {
    ORCHARD_ASSERT_MAIN_THREAD("FrameScheduler::RunEndOfFrame");
    auto nodes = std::move(m_EndOfFrame);
    m_EndOfFrame.clear();
    // A wait begun by one of these coroutines goes to the emptied list and resumes at the next end
    // of frame.
    for (auto& node : nodes) node->Resume();
}

void FrameScheduler::CancelAll(const std::string& message) {
    ORCHARD_ASSERT_MAIN_THREAD("FrameScheduler::CancelAll");
    // Failing a wait resumes its coroutine, which may start another wait while unwinding, so the
    // lists are collected again until a round finds none. The limit stops a task that waits again
    // forever from hanging shutdown.
    for (int round = 0; round < 100; ++round) {
        std::vector<std::shared_ptr<detail::WaitNode>> nodes;
        auto take = [&](std::vector<std::shared_ptr<detail::WaitNode>>& list) {
            for (auto& node : list) nodes.push_back(std::move(node));
            list.clear();
        };
        take(m_NextFrame);
        take(m_Until);
        take(m_NewDelays);
        take(m_EndOfFrame);
        for (auto& heap : m_Delays) {
            while (!heap.empty()) {
                nodes.push_back(heap.top().node);
                heap.pop();
            }
        }
        // Timers are dropped without running their callbacks.
        m_Timers.clear();
        if (nodes.empty()) return;
        for (auto& node : nodes) {
            node->Fail(std::make_exception_ptr(OperationCanceledError(message)));
        }
    }
    Debug::LogError("FrameScheduler: tasks kept waiting again after being cancelled at shutdown");
}

// Cancelled waits are counted too until a pass drops them, so the number can exceed the coroutines
// really suspended.
std::size_t FrameScheduler::PendingWaits() const {
    std::size_t count = m_NextFrame.size() + m_Until.size() + m_NewDelays.size() + m_EndOfFrame.size();
    for (auto& heap : m_Delays) count += heap.size();
    return count;
}

}  // namespace engine
