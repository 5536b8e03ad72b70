// The base of controls the player operates: interactable (together with the canvas groups
// above), a colour tint of its target graphic by state (normal, highlighted, pressed,
// disabled), and selection by the event system when pressed. Main thread only.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/render/Geometry.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Graphic;

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None, ColorTint };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    std::weak_ptr<Graphic> targetGraphic;

    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable);
    // Interactable, enabled on an active object and allowed by every canvas group above.
    bool IsInteractable() const;
    bool IsPressed() const { return m_Pressed; }

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;
    void OnPointerEnter(PointerEventData& event) override;
    void OnPointerExit(PointerEventData& event) override;
    void OnSelect() override;
    void OnDeselect() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void ApplyTint();

    bool m_Interactable = true;
    bool m_Pressed = false;
    bool m_Hovered = false;
    bool m_Selected = false;
};

}  // namespace engine
