// Presses on the 2D sprites of a whole layer turned into down, move, up, click and
// click-on-nothing events. Each event goes to its callback when one is set; otherwise it is
// sent, as a message, to the messageReceiver alone, or to the sprite under the pointer and the
// sprite that was pressed (each component of theirs that is a SpriteTouchReceiver hears it).
// A frame with more than one finger down is ignored; a press that begins on the page UI is
// never tracked (isCheckOnUGUI). Main thread only; one per scene.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Vector.h"
#include "engine/input/HitArea2D.h"

namespace engine {
class Camera2D;
class ComponentRegistry;
class GameObject;
}  // namespace engine

class SpriteLayerInputManager : public engine::Behaviour {
public:
    struct TouchEvent {
        engine::Vec2 pressPosition;
        engine::Vec2 position;
        engine::Vec2 detal;
        std::weak_ptr<engine::GameObject> pressObject;
        std::weak_ptr<engine::GameObject> pointerOnObject;
    };
    using Callback = std::function<void(const TouchEvent&)>;

    bool isCheckOnUGUI = true;
    std::uint32_t layerMask = engine::HitAreaWorld::kAllLayers;
    std::shared_ptr<engine::Camera2D> raycastCamera;  // the main camera when unset
    std::shared_ptr<engine::GameObject> messageReceiver;
    float clickDelta = 0.5f;
    float clickMoveValid = 10000;
    float clickNoneMoveValid = 10000;

    Callback OnClick;
    Callback OnUp;
    Callback OnDown;
    Callback OnClickNone;
    Callback OnMove;

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Update() override;

private:
    void TouchDown(engine::Vec2 screen);
    void TouchMove(engine::Vec2 screen);
    void TouchUp(engine::Vec2 screen);
    void Deliver(const char* name, const Callback& callback);
    engine::Vec2 WorldPoint(engine::Vec2 screen) const;
    engine::GameObject* HitAt(engine::Vec2 world) const;

    std::unique_ptr<TouchEvent> m_event;
    bool m_isTouchDown = false;
    double m_touchTimeDelta = 0;
    std::weak_ptr<engine::GameObject> m_touchTarget;
};

// What a scene object implements to hear the layer manager's messages; a handler it leaves
// alone ignores that message.
class SpriteTouchReceiver {
public:
    virtual ~SpriteTouchReceiver() = default;
    virtual void OnDown(const SpriteLayerInputManager::TouchEvent&) {}
    virtual void OnMove(const SpriteLayerInputManager::TouchEvent&) {}
    virtual void OnUp(const SpriteLayerInputManager::TouchEvent&) {}
    virtual void OnClick(const SpriteLayerInputManager::TouchEvent&) {}
    virtual void OnClickNone(const SpriteLayerInputManager::TouchEvent&) {}
};
