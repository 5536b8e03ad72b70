// A task completed by hand. Any thread may complete it; awaiters resume on the main thread.
// Copies share one task. When the last copy goes while the task is still pending, the task
// is cancelled, so that nothing waits forever on a source nobody can complete.
#pragma once

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"

#include <memory>
#include <string>

namespace engine {

template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : m_Holder(std::make_shared<Holder>()) {}

    Task<T> GetTask() const { return Task<T>(m_Holder->state); }

    template <class U = T>
    requires(!std::is_void_v<U>) bool TrySetResult(U value) { return m_Holder->state->TrySetResult(std::move(value)); }
    template <class U = T>
    requires std::is_void_v<U>
    bool TrySetResult() { return m_Holder->state->TrySetResult(); }
    bool TrySetException(std::exception_ptr error) { return m_Holder->state->TrySetException(std::move(error)); }
    bool TrySetCanceled(std::string message = kDefaultCancelMessage) {
        return m_Holder->state->TrySetCanceled(message);
    }

private:
    struct Holder {
        std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
        Holder() = default;
        Holder(const Holder&) = delete;
        Holder& operator=(const Holder&) = delete;
        ~Holder() { state->TrySetCanceled("the TaskCompletionSource was released without completing its task"); }
    };
    std::shared_ptr<Holder> m_Holder;
};

}  // namespace engine
