#include "engine/anim/AnimationSystem.h"

#include <algorithm>
#include <exception>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Services.h"
#include "engine/log/Debug.h"

namespace engine {

void AnimatedBehaviour::OnEnable() {
    AnimationSystem::Current().Register(*this);
}

void AnimatedBehaviour::OnDisable() {
    if (auto* app = Application::Current())
        if (auto* system = app->Services().Find<AnimationSystem>()) system->Unregister(*this);
}

AnimationSystem& AnimationSystem::Install(Application& app) {
    if (auto* existing = app.Services().Find<AnimationSystem>()) return *existing;
    auto system = std::make_shared<AnimationSystem>();
    app.Services().Provide<AnimationSystem>(system);
    std::weak_ptr<AnimationSystem> weak = system;
    // After the tweens (order 0), so a clip sampled this frame wins over a tween of the same
    // property, as the last writer of the frame.
    app.AddFrameCallback(
        FramePhase::Animation,
        [weak, &app] {
            if (auto live = weak.lock()) live->Update(app.Frame().deltaTime);
        },
        10);
    return *system;
}

AnimationSystem& AnimationSystem::Current() {
    return Install(Application::Require("AnimationSystem"));
}

void AnimationSystem::Register(AnimatedBehaviour& component) {
    for (const auto& weak : m_Components)
        if (weak.lock().get() == &component) return;
    m_Components.push_back(component.SharedFromThis<AnimatedBehaviour>());
}

void AnimationSystem::Unregister(AnimatedBehaviour& component) {
    std::erase_if(m_Components, [&](const auto& weak) {
        auto live = weak.lock();
        return !live || live.get() == &component;
    });
}

void AnimationSystem::Update(double dt) {
    // A snapshot: a component may enable, disable or destroy others while it animates. Its
    // buffer is taken from the member for the pass (an update inside this one would make
    // its own) and given back.
    std::vector<std::weak_ptr<AnimatedBehaviour>> components = std::move(m_Snapshot);
    components.assign(m_Components.begin(), m_Components.end());
    for (const auto& weak : components) {
        auto component = weak.lock();
        if (!component || component->IsDestroyed() || !component->IsActiveAndEnabled()) continue;
        try {
            component->AdvanceAnimation(dt);
        } catch (const std::exception& e) {
            Debug::LogError(component->Describe() + ": animation failed: " + e.what());
        }
    }
    std::erase_if(m_Components, [](const auto& weak) { return weak.expired(); });
    components.clear();
    m_Snapshot = std::move(components);
}

}  // namespace engine
