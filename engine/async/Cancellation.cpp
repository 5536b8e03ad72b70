/*
 * Implements one-shot cancellation on a state block shared by a source, its copies and its tokens.
 * Register stores a callback in that block under an id, Cancel marks the block and runs the stored
 * callbacks, and a registration takes its own callback out again by id. The block's mutex covers
 * its data but is released before callbacks run, since they may come back into the same block.
 * Registrations, linked sources and timeouts refer to blocks weakly, so none of them keeps a
 * source alive.
 */
#include "engine/async/Cancellation.h"

#include "engine/async/FrameScheduler.h"
#include "engine/async/TimeKind.h"
#include "engine/log/Debug.h"

#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace detail {

struct CancellationState : std::enable_shared_from_this<CancellationState> {
    std::mutex mutex;
    bool canceled = false;
    std::string message;
    // Ids start at 1 because a registration with id 0 counts as empty.
    std::uint64_t nextId = 1;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
    // A linked source's registrations on its parents, ended with it.
    std::vector<CancellationRegistration> parentRegistrations;
    TimerHandle cancelTimer;

    bool IsCanceled() {
        std::lock_guard lock(mutex);
        return canceled;
    }

    void Cancel(std::string text) {
        std::vector<std::pair<std::uint64_t, std::function<void()>>> toRun;
        {
            std::lock_guard lock(mutex);
            if (canceled) return;
            canceled = true;
            message = std::move(text);
            // Swapping empties the stored list in the same locked step that sets `canceled`, so
            // each callback runs at most once, and the message is already in place when it reads
            // it.
            toRun.swap(callbacks);
        }
        // Outside the lock: a callback may register, dispose or cancel something else.
        for (auto& [id, callback] : toRun) {
            try {
                callback();
            } catch (const std::exception& e) {
                Debug::LogException(e);
            }
        }
    }
};

}  // namespace detail

// Zeroing the other id makes the moved-from object's destructor do nothing; otherwise it would
// remove the callback just handed over.
CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : m_State(std::move(other.m_State)), m_Id(std::exchange(other.m_Id, 0)) {}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        // The callback held so far is removed first, as overwriting the id would leave it
        // registered with nothing to end it.
        Dispose();
        m_State = std::move(other.m_State);
        m_Id = std::exchange(other.m_Id, 0);
    }
    return *this;
}

// Once Cancel() has swapped the list out, the id is no longer found, so disposing then does not
// stop the callback. A second call returns at the zero id.
void CancellationRegistration::Dispose() {
    if (m_Id == 0) return;
    std::function<void()> removed;
    if (auto state = m_State.lock()) {
        std::lock_guard lock(state->mutex);
        auto& list = state->callbacks;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->first == m_Id) {
                removed = std::move(it->second);
                list.erase(it);
                break;
            }
        }
    }
    m_Id = 0;
    m_State.reset();
    // `removed` is destroyed here, outside the lock: its captures may own other sources.
}

bool CancellationToken::IsCancellationRequested() const {
    return m_State && m_State->IsCanceled();
}

std::string CancellationToken::Message() const {
    if (!m_State) return {};
    std::lock_guard lock(m_State->mutex);
    return m_State->message;
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledError(Message());
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!m_State) return {};
    {
        std::lock_guard lock(m_State->mutex);
        // The check and the insertion share one lock, so a Cancel() on another thread either finds
        // the new callback in the list or is seen here.
        if (!m_State->canceled) {
            auto id = m_State->nextId++;
            m_State->callbacks.emplace_back(id, std::move(callback));
            return CancellationRegistration(m_State, id);
        }
    }
    // Reached only when already cancelled; the lock has been released, so the callback may use
    // this token.
    callback();
    return {};
}

CancellationTokenSource::CancellationTokenSource() : m_State(std::make_shared<detail::CancellationState>()) {}

CancellationTokenSource CancellationTokenSource::CreateLinked(std::initializer_list<CancellationToken> tokens) {
    CancellationTokenSource linked;
    std::weak_ptr<detail::CancellationState> weak = linked.m_State;
    for (const auto& token : tokens) {
        // Both sides weak: the parent's callback list must not own the parent itself.
        std::weak_ptr<detail::CancellationState> parent = token.m_State;
        // If a parent is already cancelled, this runs the callback at once and the linked source
        // is cancelled before it is returned.
        auto registration = token.Register([weak, parent] {
            auto state = weak.lock();
            auto parentState = parent.lock();
            if (!state || !parentState) return;
            std::string message;
            {
                std::lock_guard lock(parentState->mutex);
                message = parentState->message;
            }
            state->Cancel(std::move(message));
        });
        // Locked only after Register(), because its callback may call Cancel() on this same state,
        // which takes this mutex.
        std::lock_guard lock(linked.m_State->mutex);
        linked.m_State->parentRegistrations.push_back(std::move(registration));
    }
    return linked;
}

bool CancellationTokenSource::IsCancellationRequested() const {
    return m_State->IsCanceled();
}

void CancellationTokenSource::Cancel(std::string message) {
    m_State->Cancel(std::move(message));
}

void CancellationTokenSource::CancelAfter(double seconds, TimeKind kind, std::string message) {
    FrameScheduler& scheduler = FrameScheduler::Require("CancellationTokenSource::CancelAfter");
    std::weak_ptr<detail::CancellationState> weak = m_State;
    // The interval of 0 makes the timer fire once. If the source was cancelled in the meantime,
    // Cancel() returns early and the first message stays.
    auto timer = scheduler.ScheduleTimer(kind, seconds, 0.0, [weak, message] {
        if (auto state = weak.lock()) state->Cancel(message);
    });
    std::lock_guard lock(m_State->mutex);
    // A new timeout replaces the earlier one: after calls with 5 and then 10 seconds, only the
    // second timer remains.
    m_State->cancelTimer.Cancel();
    m_State->cancelTimer = std::move(timer);
}

void CancellationTokenSource::CancelAfter(double seconds, std::string message) {
    CancelAfter(seconds, TimeKind::Realtime, std::move(message));
}

}  // namespace engine
