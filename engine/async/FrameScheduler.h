// The per-frame waits and timers of one application: next-frame, delay, wait-until and
// end-of-frame continuations, timed callbacks and callbacks after a number of frames.
// Main thread only (cancellation from other threads is handed over through MainThread).
// A wait registered during frame F resumes in frame F+1 at the earliest, except an
// end-of-frame wait, which resumes at the end of frame F.
#pragma once

#include "engine/async/TimeKind.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <vector>

namespace engine {

namespace detail {
struct WaitNode;
struct TimerNode;
}  // namespace detail

// Stops a scheduled timer. Copies share the timer; dropping them does not stop it.
class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<detail::TimerNode> node) : m_Node(std::move(node)) {}
    void Cancel();
    bool IsActive() const;

private:
    std::shared_ptr<detail::TimerNode> m_Node;
};

class FrameScheduler {
public:
    FrameScheduler();
    ~FrameScheduler();
    FrameScheduler(const FrameScheduler&) = delete;
    FrameScheduler& operator=(const FrameScheduler&) = delete;

    // The scheduler of the running application, or null.
    static FrameScheduler* Current();
    // The current scheduler; throws std::logic_error naming `what` when none is running.
    static FrameScheduler& Require(const char* what);
    void MakeCurrent();
    void ClearCurrent();

    // The frame's time step: frame number and the frame's scaled and unscaled times.
    void BeginFrame(long long frame, double scaledTime, double unscaledTime);
    void SetRealtimeSource(std::function<double()> source);
    double Now(TimeKind kind) const;
    long long Frame() const { return m_Frame; }

    void WaitNextFrame(std::shared_ptr<detail::WaitNode> node);
    void WaitDelay(std::shared_ptr<detail::WaitNode> node, TimeKind kind, double seconds);
    void WaitUntil(std::shared_ptr<detail::WaitNode> node, std::function<bool()> predicate);
    void WaitEndOfFrame(std::shared_ptr<detail::WaitNode> node);

    // Calls `callback` after `delay` seconds, then every `interval` seconds when interval > 0.
    TimerHandle ScheduleTimer(TimeKind kind, double delay, double interval, std::function<void()> callback);
    // Calls `callback` in the continuation phase `frames` frames from now (at least one).
    TimerHandle ScheduleAfterFrames(int frames, std::function<void()> callback);

    // The continuation phase of the frame: next-frame waits, wait-until checks, expired
    // delays, then timers.
    void RunContinuations();
    // End-of-frame waits registered before this call.
    void RunEndOfFrame();
    // Ends every pending wait with an OperationCanceledError carrying `message`, and drops
    // every timer. Runs until no wait is left (a resumed task may wait again), a bounded
    // number of rounds.
    void CancelAll(const std::string& message);
    // Waits the queues hold, counting cancelled delays not yet dropped from them.
    std::size_t PendingWaits() const;

private:
    struct DelayEntry {
        double due;
        std::uint64_t sequence;
        std::shared_ptr<detail::WaitNode> node;
        bool operator>(const DelayEntry& other) const {
            return due != other.due ? due > other.due : sequence > other.sequence;
        }
    };
    using DelayHeap = std::priority_queue<DelayEntry, std::vector<DelayEntry>, std::greater<DelayEntry>>;

    // The steps of RunContinuations, in its order. Each takes its list whole, so that a wait
    // that begins during the pass is not seen until the next frame.
    void ResumeNextFrameWaits();
    void CheckWaitUntils();
    void ResumeDueDelays();
    void RunTimers();
    void PurgeFinishedDelays();

    long long m_Frame = 0;
    double m_ScaledTime = 0.0;
    double m_UnscaledTime = 0.0;
    std::function<double()> m_Realtime;
    std::uint64_t m_Sequence = 0;

    std::vector<std::shared_ptr<detail::WaitNode>> m_NextFrame;
    std::vector<std::shared_ptr<detail::WaitNode>> m_Until;
    std::vector<std::shared_ptr<detail::WaitNode>> m_NewDelays;
    DelayHeap m_Delays[3];
    std::vector<std::shared_ptr<detail::WaitNode>> m_EndOfFrame;
    std::vector<std::shared_ptr<detail::TimerNode>> m_Timers;
};

}  // namespace engine
