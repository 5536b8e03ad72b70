/*
 * Turns presses on a neighbouring button into scale tweens. Both pointer handlers first ask
 * Interactable, which goes through the cached lookup in Button, then stop the running tween and
 * store a new one in scaleTween, so that two tweens do not compete for the same scale.
 */
#include "client/framework/ScaleableButton.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"

engine::Button* ScaleableButton::Button() {
    // The flag is set even when the search fails, so a button added after the first call is not
    // found.
    if (!m_ButtonLooked) {
        m_ButtonLooked = true;
        if (auto* found = GetGameObject().GetComponent<engine::Button>())
            m_button = found->SharedFromThis<engine::Button>();
    }
    // Another owner may keep a destroyed button alive, so a successful lock alone is not enough.
    auto button = m_button.lock();
    return button && !button->IsDestroyed() ? button.get() : nullptr;
}

bool ScaleableButton::Interactable() {
    engine::Button* button = Button();
    return button && button->Enabled() && button->IsInteractable();
}

void ScaleableButton::StopTween() {
    if (scaleTween) scaleTween->Kill();
    scaleTween.reset();
}

void ScaleableButton::OnPointerDown(engine::PointerEventData&) {
    if (!Interactable()) return;
    StopTween();
    scaleTween = engine::DoScale(GetTransform(), downScale, downDuration);
}

void ScaleableButton::OnPointerUp(engine::PointerEventData&) {
    if (!Interactable()) return;
    StopTween();
    auto sequence = engine::TweenManager::Current().CreateSequence();
    // With the defaults the scale goes to 1.1 in 0.1 seconds and then to 1 in another 0.1.
    sequence->Append(engine::DoScale(GetTransform(), upScale, upDuration));
    sequence->Append(engine::DoScale(GetTransform(), 1.0f, resetDuration));
    engine::LinkTween(*sequence, GetGameObject());
    scaleTween = sequence;
}

void ScaleableButton::OnDestroy() {
    StopTween();
}

void ScaleableButton::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<ScaleableButton>("ScaleableButton")
        .Base<engine::Behaviour>()
        .Field("downScale", &ScaleableButton::downScale)
        .Field("upScale", &ScaleableButton::upScale)
        .Field("downDuration", &ScaleableButton::downDuration)
        .Field("upDuration", &ScaleableButton::upDuration)
        .Field("resetDuration", &ScaleableButton::resetDuration);
}
