// One suspended wait of the frame scheduler: the coroutine to resume and how it ends.
// Internal to engine/async's awaitables. Main thread only.
#pragma once

#include "engine/async/Cancellation.h"
#include "engine/async/TimeKind.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace engine::detail {

struct WaitNode {
    std::coroutine_handle<> handle;
    bool finished = false;
    bool registering = false;
    std::exception_ptr error;
    CancellationRegistration registration;
    long long frame = 0;  // the frame in which the wait began
    TimeKind kind = TimeKind::Scaled;
    double due = 0.0;
    std::function<bool()> predicate;

    // Both resume the coroutine once; later calls do nothing.
    void Resume();
    void Fail(std::exception_ptr failure);
};

struct TimerNode {
    TimeKind kind = TimeKind::Scaled;
    double due = 0.0;
    double interval = 0.0;
    long long frame = 0;
    int framesLeft = -1;  // >= 0 for a timer counted in frames
    bool canceled = false;
    std::function<void()> callback;
};

}  // namespace engine::detail
