// A component: a part of a GameObject. It holds its object strongly, so that a task holding a
// destroyed component still reads valid memory; the object lets go of its components when
// it is destroyed, which ends the ownership cycle. Main thread only.
#pragma once

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class GameObject;
class Transform;

namespace detail {

template <class M>
struct MemberClass;
template <class R, class C, class... A>
struct MemberClass<R (C::*)(A...)> {
    using type = C;
};
template <class R, class C, class... A>
struct MemberClass<R (C::*)(A...) const> {
    using type = C;
};

// The frame of this coroutine holds `keep` and `body` until the task ends: the component
// stays alive and a coroutine lambda's captures stay valid.
template <class Keep, class Body>
auto RunKeepingAlive([[maybe_unused]] std::shared_ptr<Keep> keep, Body body) -> decltype(body()) {
    co_return co_await body();
}

}  // namespace detail

class Component : public Object {
public:
    GameObject& GetGameObject() const { return *m_Object; }
    bool IsAttached() const { return m_Object != nullptr; }
    Transform& GetTransform() const;

    // The object's path and this component's type, for messages: "Root/Panel (Button)".
    std::string Describe() const;

    // Cancelled, with the message "the component was destroyed", when this component's life
    // ends (after OnDestroy). For work that must stop with the component; other tasks go on.
    CancellationToken DestroyCancellationToken();

    // Runs `callback` when this component's life ends, after OnDestroy; at once if it has.
    // Subscriptions, timers and tweens bound to the component end this way.
    void AddDestroyCallback(std::function<void()> callback);
    bool IsLifeEnded() const { return m_LifeEnded; }

    // Starts a task that keeps this component alive until it finishes. `fn` is a member
    // function of the component's class (called on this component with `args`) or a
    // callable returning a Task; a coroutine lambda's captures live as long as the task.
    template <class Fn, class... Args>
    auto StartTask(Fn fn, Args... args) {
        if constexpr (std::is_member_function_pointer_v<Fn>) {
            using Owner = typename detail::MemberClass<Fn>::type;
            auto self = SharedFromThis<Owner>();
            Owner* raw = self.get();
            return detail::RunKeepingAlive(std::move(self), [fn, raw, ... args = std::move(args)]() mutable {
                return (raw->*fn)(std::move(args)...);
            });
        } else {
            return detail::RunKeepingAlive(
                SharedFromThis<Component>(),
                [fn = std::move(fn), ... args = std::move(args)]() mutable { return fn(std::move(args)...); });
        }
    }

protected:
    Component() : Object("") {}

private:
    friend class GameObject;
    friend class LifecycleRunner;

    GameObject* m_Object = nullptr;
    // Keeps the object alive while the component is; dropped for the Transform when the
    // object's life ends, since the object keeps its Transform.
    std::shared_ptr<GameObject> m_ObjectHold;
    std::optional<CancellationTokenSource> m_DestroySource;
    std::vector<std::function<void()>> m_DestroyCallbacks;
    bool m_LifeEnded = false;
};

}  // namespace engine
