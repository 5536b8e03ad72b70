// The shared completion state behind Task<T> and TaskCompletionSource<T>. Any thread may
// complete it; continuations always run on the main thread (at once when completed there,
// otherwise through MainThread::Post).
#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

// Thrown when a move-only result has already been moved out by an earlier await.
class TaskResultTakenError : public std::logic_error {
public:
    TaskResultTakenError() : std::logic_error("the task's result was already moved out by an earlier await") {}
};

namespace detail {

class TaskStateBase {
public:
    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    virtual ~TaskStateBase();

    TaskStatus Status() const;
    bool IsCompleted() const { return Status() != TaskStatus::Pending; }

    // Adds `continuation`; returns false (and does not keep it) when already completed.
    bool AddContinuation(std::function<void()> continuation);
    bool TrySetException(std::exception_ptr error);
    bool TrySetCanceled(const std::string& message);
    // Rethrows the failure, if any, and counts it as observed.
    void ThrowIfFailed();
    std::exception_ptr Error() const;
    void MarkObserved();
    // Detaches: a failure is logged when it happens (at once if it already has).
    void Forget();

protected:
    // Completes with a value stored by `store` under the lock. Returns false if the state
    // was already completed.
    bool Complete(TaskStatus status, std::exception_ptr error, const std::function<void()>& store);

    mutable std::mutex m_Mutex;

private:
    void RunContinuations(std::vector<std::function<void()>> continuations);
    void ReportForgottenFailure();

    TaskStatus m_Status = TaskStatus::Pending;
    std::exception_ptr m_Error;
    std::vector<std::function<void()>> m_Continuations;
    bool m_Forgotten = false;
    bool m_Observed = false;
};

template <class T>
class TaskState : public TaskStateBase {
public:
    bool TrySetResult(T value) {
        return Complete(TaskStatus::Succeeded, nullptr, [&] { m_Value.emplace(std::move(value)); });
    }

    // Stores the coroutine's value while its frame goes; PublishStashed() completes.
    void StashResult(T&& value) {
        std::lock_guard lock(m_Mutex);
        m_Value.emplace(std::move(value));
    }
    bool PublishStashed() {
        return Complete(TaskStatus::Succeeded, nullptr, [] {});
    }

    // The result, copied.
    T CopyResult() {
        ThrowIfFailed();
        std::lock_guard lock(m_Mutex);
        if (!m_Value) throw TaskResultTakenError();
        return *m_Value;
    }

    // The result, moved out; later reads fail with TaskResultTakenError.
    T TakeResult() {
        ThrowIfFailed();
        std::lock_guard lock(m_Mutex);
        if (!m_Value) throw TaskResultTakenError();
        T value = std::move(*m_Value);
        m_Value.reset();
        return value;
    }

private:
    std::optional<T> m_Value;
};

template <>
class TaskState<void> : public TaskStateBase {
public:
    bool TrySetResult() {
        return Complete(TaskStatus::Succeeded, nullptr, [] {});
    }
    bool PublishStashed() { return TrySetResult(); }
    void CopyResult() { ThrowIfFailed(); }
    void TakeResult() { ThrowIfFailed(); }
};

}  // namespace detail
}  // namespace engine
