// Sits beside a Button and makes it give under the finger: it shrinks while pressed and
// springs back with a small overshoot on release. Only an interactable button reacts, so a
// button disabled while held keeps its pressed scale until its next interactable press.
// Main thread only; the running tween ends with the component.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class Button;
class ComponentRegistry;
class Tween;
}  // namespace engine

class ScaleableButton : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    float downScale = 0.9f;
    float upScale = 1.1f;
    float downDuration = 0.2f;
    float upDuration = 0.1f;
    float resetDuration = 0.1f;

    // The button on the same object, found once; null without one.
    engine::Button* Button();
    bool Interactable();

    void OnPointerDown(engine::PointerEventData& event) override;
    void OnPointerUp(engine::PointerEventData& event) override;

    const std::shared_ptr<engine::Tween>& ScaleTween() const { return scaleTween; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void OnDestroy() override;

private:
    void StopTween();

    std::weak_ptr<engine::Button> m_button;
    bool m_ButtonLooked = false;
    std::shared_ptr<engine::Tween> scaleTween;
};
