/*
 * Pointer, selection and enable callbacks only record state flags, and ApplyTint alone turns those
 * flags and the interactability check into a colour. The tint is therefore recomputed from scratch
 * on each call, and handlers need no knowledge of one another. Selection is recorded but does not
 * affect the tint.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::Awake() {
    if (targetGraphic.expired()) {
        if (auto* graphic = GetGameObject().GetComponent<Graphic>()) targetGraphic = graphic->WeakFromThis<Graphic>();
    }
}

void Selectable::OnEnable() {
    ApplyTint();
}

void Selectable::OnDisable() {
    m_Pressed = false;
    m_Hovered = false;
    ApplyTint();
}

void Selectable::SetInteractable(bool interactable) {
    m_Interactable = interactable;
    // A press must not survive the switch-off, or it would show again once the control is
    // re-enabled. Hover stays, since the pointer may still be over it.
    if (!interactable) m_Pressed = false;
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    return m_Interactable && IsActiveAndEnabled() && CanvasGroup::EffectOn(GetGameObject()).interactable;
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    if (auto* events = EventSystem::Current()) events->SetSelectedGameObject(&GetGameObject());
    m_Pressed = true;
    ApplyTint();
}

// Has no interactability check, so a press ends even if the control was blocked while held.
void Selectable::OnPointerUp(PointerEventData&) {
    m_Pressed = false;
    ApplyTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    m_Hovered = true;
    ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
    m_Hovered = false;
    ApplyTint();
}

void Selectable::OnSelect() {
    m_Selected = true;
}
void Selectable::OnDeselect() {
    m_Selected = false;
}

// Canvas groups can change interactability without telling the control; the tint follows
// once per frame.
void Selectable::LateUpdate() {
    ApplyTint();
}

void Selectable::ApplyTint() {
    auto graphic = targetGraphic.lock();
    if (!graphic) return;
    if (transition != Transition::ColorTint) {
        graphic->tint = Color{1, 1, 1, 1};
        return;
    }
    // The first match wins: a hovered control that is pressed shows pressedColor, and a blocked
    // one shows disabledColor whatever the pointer does.
    Color c = !IsInteractable() ? colors.disabledColor
              : m_Pressed       ? colors.pressedColor
              : m_Hovered       ? colors.highlightedColor
                                : colors.normalColor;
    float k = colors.colorMultiplier;
    // Alpha is left out of the multiplier: 0.5 grey at multiplier 2 becomes 1.0 with its opacity
    // unchanged.
    graphic->tint = Color{c.r * k, c.g * k, c.b * k, c.a};
}

}  // namespace engine
