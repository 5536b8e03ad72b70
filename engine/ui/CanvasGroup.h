// Fades and gates a subtree: its alpha multiplies the alphas of every graphic below, and it
// can make the subtree non-interactable or transparent to raycasts. Nested groups combine
// unless a group ignores its parents. Main thread only.
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

class GameObject;

class CanvasGroup : public Behaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined effect of the enabled groups on `object` and its parents.
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const GameObject& object);
};

}  // namespace engine
