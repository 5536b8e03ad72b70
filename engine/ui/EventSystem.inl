// Template parts of EventSystem.h.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"

namespace engine {

namespace detail {
inline bool HandlerEnabled(Component* component) {
    if (component->IsDestroyed()) return false;
    auto* behaviour = dynamic_cast<Behaviour*>(component);
    return !behaviour || behaviour->IsActiveAndEnabled();
}
}  // namespace detail

template <class Handler>
GameObject* EventSystem::GetEventHandler(GameObject* start) {
    for (GameObject* at = start; at; at = at->Parent()) {
        for (const auto& component : at->Components()) {
            if (dynamic_cast<Handler*>(component.get()) && detail::HandlerEnabled(component.get())) return at;
        }
    }
    return nullptr;
}

template <class Handler, class Fn>
GameObject* EventSystem::ExecuteHierarchy(GameObject* start, Fn&& fn) {
    GameObject* target = GetEventHandler<Handler>(start);
    if (!target) return nullptr;
    Execute<Handler>(target, fn);
    return target;
}

template <class Handler, class Fn>
bool EventSystem::Execute(GameObject* target, Fn&& fn) {
    if (!target || target->IsDestroyed()) return false;
    bool any = false;
    // Held for the call: a handler may destroy its own object.
    auto keep = target->template SharedFromThis<GameObject>();
    auto components = target->Components();  // a handler may add or remove components
    for (const auto& component : components) {
        auto* handler = dynamic_cast<Handler*>(component.get());
        if (!handler || !detail::HandlerEnabled(component.get())) continue;
        any = true;
        try {
            fn(*handler);
        } catch (const std::exception& e) {
            Debug::LogError(component->Describe() + ": " + e.what());
        }
    }
    return any;
}

}  // namespace engine
