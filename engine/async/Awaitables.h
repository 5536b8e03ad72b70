// What a task can wait for on the main loop: the next frame, a delay, a condition checked
// once per frame, the end of the frame, several tasks. Each wait may take a cancellation
// token; a cancelled wait fails with OperationCanceledError carrying the source's message.
// Main thread only; the waits need a running Application (std::logic_error otherwise).
#pragma once

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/async/TimeKind.h"

#include <coroutine>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

namespace detail {
struct WaitNode;
}

class FrameWait {
public:
    enum class Kind { NextFrame, Delay, Until, EndOfFrame };

    FrameWait(Kind kind, CancellationToken token) : m_Kind(kind), m_Token(std::move(token)) {}
    FrameWait(double seconds, TimeKind timeKind, CancellationToken token)
        : m_Kind(Kind::Delay), m_Seconds(seconds), m_TimeKind(timeKind), m_Token(std::move(token)) {}
    FrameWait(std::function<bool()> predicate, CancellationToken token)
        : m_Kind(Kind::Until), m_Predicate(std::move(predicate)), m_Token(std::move(token)) {}

    bool await_ready() const { return m_Token.IsCancellationRequested(); }
    bool await_suspend(std::coroutine_handle<> handle);
    void await_resume();

private:
    Kind m_Kind;
    double m_Seconds = 0.0;
    TimeKind m_TimeKind = TimeKind::Scaled;
    std::function<bool()> m_Predicate;
    CancellationToken m_Token;
    std::shared_ptr<detail::WaitNode> m_Node;
};

// Resumes in the next frame's continuation phase.
inline FrameWait NextFrame(CancellationToken token = {}) {
    return FrameWait(FrameWait::Kind::NextFrame, std::move(token));
}
// Resumes once `seconds` of the given time have passed, and never in the frame it began.
inline FrameWait Delay(double seconds, TimeKind kind = TimeKind::Scaled, CancellationToken token = {}) {
    return FrameWait(seconds, kind, std::move(token));
}
inline FrameWait Delay(double seconds, CancellationToken token) {
    return FrameWait(seconds, TimeKind::Scaled, std::move(token));
}
// Checks `predicate` once per frame in the continuation phase, from the next frame on.
inline FrameWait WaitUntil(std::function<bool()> predicate, CancellationToken token = {}) {
    return FrameWait(std::move(predicate), std::move(token));
}
// Resumes at the end of the current frame, before pending destructions.
inline FrameWait EndOfFrame(CancellationToken token = {}) {
    return FrameWait(FrameWait::Kind::EndOfFrame, std::move(token));
}

// Completes when every task has; then rethrows the first failure in argument order.
template <class... Ts>
Task<> WhenAll(Task<Ts>... tasks) {
    std::exception_ptr first;
    auto awaitOne = [&first](auto& task) -> Task<> {
        try {
            co_await task;
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    };
    (co_await awaitOne(tasks), ...);
    if (first) std::rethrow_exception(first);
}

template <class T>
Task<std::conditional_t<std::is_void_v<T>, void, std::vector<T>>> WhenAll(std::vector<Task<T>> tasks) {
    std::exception_ptr first;
    if constexpr (std::is_void_v<T>) {
        for (auto& task : tasks) {
            try {
                co_await task;
            } catch (...) {
                if (!first) first = std::current_exception();
            }
        }
        if (first) std::rethrow_exception(first);
    } else {
        std::vector<T> results;
        results.reserve(tasks.size());
        for (auto& task : tasks) {
            try {
                results.push_back(co_await task);
            } catch (...) {
                if (!first) first = std::current_exception();
            }
        }
        if (first) std::rethrow_exception(first);
        co_return results;
    }
}

namespace detail {
template <class T>
Task<> WatchForWhenAny(Task<T> task, TaskCompletionSource<std::size_t> winner, std::size_t index) {
    try {
        co_await task;
    } catch (...) {
        // The caller reads the outcome from the task it chose; a loser's failure is not
        // left unobserved.
    }
    winner.TrySetResult(index);
}
}  // namespace detail

// Completes with the index of the first task to finish, successfully or not.
template <class... Ts>
Task<std::size_t> WhenAny(Task<Ts>... tasks) {
    TaskCompletionSource<std::size_t> winner;
    std::size_t index = 0;
    (detail::WatchForWhenAny(tasks, winner, index++).Forget(), ...);
    co_return co_await winner.GetTask();
}

template <class T>
Task<std::size_t> WhenAny(std::vector<Task<T>> tasks) {
    if (tasks.empty()) throw std::invalid_argument("WhenAny needs at least one task");
    TaskCompletionSource<std::size_t> winner;
    for (std::size_t i = 0; i < tasks.size(); ++i) detail::WatchForWhenAny(tasks[i], winner, i).Forget();
    co_return co_await winner.GetTask();
}

}  // namespace engine
