/*
 * Moves a task once from Pending to a final status and wakes whoever waits on it. Every completion
 * goes through Complete, which changes the state under m_Mutex, then reports and runs
 * continuations with the lock released. The observed and forgotten flags together decide whether
 * and when a failure is logged.
 */
#include "engine/async/TaskState.h"

#include "engine/async/Cancellation.h"
#include "engine/async/MainThread.h"
#include "engine/log/Debug.h"

namespace engine::detail {
namespace {

// Rethrowing is how the type held by an exception_ptr is tested; classes derived from
// OperationCanceledError match too.
bool IsCancellation(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const OperationCanceledError&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

// Takes no lock, as no other holder remains. Forgotten failures are skipped because they were
// logged when they happened.
TaskStateBase::~TaskStateBase() {
    // A failure that nobody awaited, read or forgot would vanish without a trace.
    if (m_Status == TaskStatus::Faulted && !m_Observed && !m_Forgotten) {
        Debug::Write(LogType::Exception,
                     "a task failed and its failure was never observed: " + DescribeException(m_Error));
    }
}

TaskStatus TaskStateBase::Status() const {
    std::lock_guard lock(m_Mutex);
    return m_Status;
}

bool TaskStateBase::AddContinuation(std::function<void()> continuation) {
    std::lock_guard lock(m_Mutex);
    // Checked under the lock that Complete holds while it swaps the list, so a continuation is
    // either in the list in time or refused. On false the awaiting coroutine carries on without
    // suspending.
    if (m_Status != TaskStatus::Pending) return false;
    m_Continuations.push_back(std::move(continuation));
    return true;
}

bool TaskStateBase::TrySetException(std::exception_ptr error) {
    TaskStatus status = IsCancellation(error) ? TaskStatus::Canceled : TaskStatus::Faulted;
    return Complete(status, std::move(error), [] {});
}

bool TaskStateBase::TrySetCanceled(const std::string& message) {
    return Complete(TaskStatus::Canceled, std::make_exception_ptr(OperationCanceledError(message)), [] {});
}

bool TaskStateBase::Complete(TaskStatus status, std::exception_ptr error, const std::function<void()>& store) {
    std::vector<std::function<void()>> continuations;
    bool reportNow = false;
    {
        std::lock_guard lock(m_Mutex);
        // The first completion wins; a later one returns before store() and cannot overwrite the
        // value.
        if (m_Status != TaskStatus::Pending) return false;
        // Runs with m_Mutex held, so it must not call back into this state. If it throws, the task
        // stays Pending.
        store();
        m_Error = std::move(error);
        m_Status = status;
        continuations.swap(m_Continuations);
        // A cancellation is how a detached task is told to stop; it is not a failure.
        reportNow = m_Forgotten && status == TaskStatus::Faulted;
    }
    if (reportNow) ReportForgottenFailure();
    // Must follow the unlock: a resumed coroutine reads its result through ThrowIfFailed, which
    // locks the same mutex.
    RunContinuations(std::move(continuations));
    return true;
}

void TaskStateBase::RunContinuations(std::vector<std::function<void()>> continuations) {
    if (continuations.empty()) return;
    if (MainThread::IsMainThread()) {
        for (auto& continuation : continuations) continuation();
        return;
    }
    // The batch is posted as one item, which keeps the order of registration.
    MainThread::Post([continuations = std::move(continuations)] {
        for (auto& continuation : continuations) continuation();
    });
}

void TaskStateBase::ThrowIfFailed() {
    std::exception_ptr error;
    {
        std::lock_guard lock(m_Mutex);
        if (m_Status == TaskStatus::Pending) throw std::logic_error("the task has not completed yet");
        // A read while still pending throws above and does not count as observed.
        m_Observed = true;
        error = m_Error;
    }
    if (error) std::rethrow_exception(error);
}

// Null while pending or after success. Reading it here does not mark the failure observed;
// Task::Exception does that separately.
std::exception_ptr TaskStateBase::Error() const {
    std::lock_guard lock(m_Mutex);
    return m_Error;
}

void TaskStateBase::MarkObserved() {
    std::lock_guard lock(m_Mutex);
    m_Observed = true;
}

void TaskStateBase::Forget() {
    bool reportNow = false;
    {
        std::lock_guard lock(m_Mutex);
        if (m_Forgotten) return;
        m_Forgotten = true;
        // If the task is still pending, Complete sees m_Forgotten and reports instead, so the
        // failure is logged once.
        reportNow = m_Status == TaskStatus::Faulted && !m_Observed;
    }
    if (reportNow) ReportForgottenFailure();
}

void TaskStateBase::ReportForgottenFailure() {
    std::exception_ptr error;
    {
        std::lock_guard lock(m_Mutex);
        m_Observed = true;
        error = m_Error;
    }
    Debug::Write(LogType::Exception, "a detached task failed: " + DescribeException(error));
}

}  // namespace engine::detail
