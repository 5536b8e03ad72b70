// Advances the animated components (clip players, skeletons, particle emitters) once per
// frame in the animation phase, after the tweens, by scaled frame time. A component takes
// part while it is enabled on an active object, so an inactive object's animation waits.
// One per Application (a service, made on first use). Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

class Application;

// The base of components that the animation system moves.
// NOTE: a subclass that overrides OnEnable or OnDisable must call these versions, which
// join and leave the system.
class AnimatedBehaviour : public Behaviour {
public:
    // Advances by `dt` seconds of scaled time (0 is allowed: it re-applies the pose).
    virtual void AdvanceAnimation(double dt) = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class AnimationSystem {
public:
    static AnimationSystem& Install(Application& app);
    static AnimationSystem& Current();

    void Register(AnimatedBehaviour& component);
    void Unregister(AnimatedBehaviour& component);
    void Update(double dt);
    std::size_t Count() const { return m_Components.size(); }

private:
    std::vector<std::weak_ptr<AnimatedBehaviour>> m_Components;
    // The buffer of Update's snapshot, kept so that a frame allocates none.
    std::vector<std::weak_ptr<AnimatedBehaviour>> m_Snapshot;
};

}  // namespace engine
