// Task<T>: an eager C++20 coroutine. It runs at once until its first suspension; awaiting a
// finished task continues at once, otherwise the awaiter resumes on the main thread when the
// task finishes. A failure is rethrown where the task is awaited.
//
// A task may be awaited any number of times, by any number of awaiters, like a shared
// future: copies of a Task share one result. Awaiting an lvalue copies the result; awaiting
// an rvalue moves it out when that task object is its only holder (and always for a
// move-only T, after which a further await fails with TaskResultTakenError).
//
// Dropping every copy of a running task does not stop it. A failure that is never awaited,
// read or forgotten is logged when the last copy goes; Forget() logs it when it happens.
// Cancellation (OperationCanceledError) is never logged as a failure.
#pragma once

#include "engine/async/TaskState.h"

#include <coroutine>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

template <class T = void>
class Task;

namespace detail {

template <class T>
struct TaskAwaiter {
    std::shared_ptr<TaskState<T>> state;
    bool take = false;

    bool await_ready() const { return state->IsCompleted(); }
    bool await_suspend(std::coroutine_handle<> awaiting) {
        return state->AddContinuation([awaiting] { awaiting.resume(); });
    }
    T await_resume() {
        if constexpr (std::is_void_v<T>) {
            state->CopyResult();
        } else if constexpr (!std::is_copy_constructible_v<T>) {
            return state->TakeResult();
        } else {
            if (take && state.use_count() == 1) return state->TakeResult();
            return state->CopyResult();
        }
    }
};

// Publishes the coroutine's outcome after its locals are gone, then frees the frame.
template <class T>
struct TaskFinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> handle) noexcept {
        auto state = std::move(handle.promise().state);
        auto error = handle.promise().error;
        if constexpr (!std::is_void_v<T>) {
            if (!error) state->StashResult(std::move(*handle.promise().outcome));
        }
        handle.destroy();
        if (error) {
            state->TrySetException(std::move(error));
        } else {
            state->PublishStashed();
        }
    }
    void await_resume() const noexcept {}
};

template <class T>
struct TaskPromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    std::exception_ptr error;

    Task<T> get_return_object();
    std::suspend_never initial_suspend() noexcept { return {}; }
    TaskFinalAwaiter<T> final_suspend() noexcept { return {}; }
    void unhandled_exception() { error = std::current_exception(); }
};

template <class T>
struct TaskPromise : TaskPromiseBase<T> {
    std::optional<T> outcome;
    template <class U>
    requires std::is_convertible_v<U&&, T>
    void return_value(U&& value) { outcome.emplace(std::forward<U>(value)); }
};

template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
    bool outcome = false;
    void return_void() { outcome = true; }
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using value_type = T;

    // An empty task: not valid, never completes; awaiting it fails with std::logic_error.
    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : m_State(std::move(state)) {}

    bool IsValid() const { return m_State != nullptr; }
    bool IsCompleted() const { return m_State && m_State->IsCompleted(); }
    TaskStatus Status() const { return m_State ? m_State->Status() : TaskStatus::Pending; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    bool IsSucceeded() const { return Status() == TaskStatus::Succeeded; }

    // The failure of a faulted or cancelled task (counted as observed), else null.
    std::exception_ptr Exception() const {
        if (!m_State) return nullptr;
        auto error = m_State->Error();
        if (error) m_State->MarkObserved();
        return error;
    }

    // The result of a completed task (a copy); rethrows its failure. Never blocks: a pending
    // task throws std::logic_error.
    T Result() const {
        RequireState();
        return m_State->CopyResult();
    }

    void Forget() {
        if (m_State) m_State->Forget();
    }

    detail::TaskAwaiter<T> operator co_await() const& {
        RequireState();
        return {m_State, false};
    }
    detail::TaskAwaiter<T> operator co_await() && {
        RequireState();
        return {std::move(m_State), true};
    }

    static Task FromException(std::exception_ptr error) {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->TrySetException(std::move(error));
        return Task(std::move(state));
    }

    detail::TaskState<T>* State() const { return m_State.get(); }

private:
    void RequireState() const {
        if (!m_State) throw std::logic_error("an empty Task has no result and cannot be awaited");
    }

    std::shared_ptr<detail::TaskState<T>> m_State;
};

template <class T>
Task<T> detail::TaskPromiseBase<T>::get_return_object() {
    return Task<T>(state);
}

// A task that has already succeeded.
template <class T>
Task<std::decay_t<T>> FromResult(T&& value) {
    auto state = std::make_shared<detail::TaskState<std::decay_t<T>>>();
    state->TrySetResult(std::forward<T>(value));
    return Task<std::decay_t<T>>(std::move(state));
}

inline Task<> CompletedTask() {
    auto state = std::make_shared<detail::TaskState<void>>();
    state->TrySetResult();
    return Task<>(std::move(state));
}

}  // namespace engine
