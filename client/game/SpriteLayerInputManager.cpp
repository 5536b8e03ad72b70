/*
 * Follows one press at a time over the hit areas in layerMask. Update polls the pointer and calls
 * TouchDown, TouchMove and TouchUp, which share m_event: it is created at the press, updated by
 * each move and dropped after the release. Each of them passes the event to Deliver, which uses
 * one route only: the callback, else messageReceiver, else the sprites involved.
 */
#include "client/game/SpriteLayerInputManager.h"

#include <cmath>
#include <cstring>

#include "client/game/InputUtil.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Camera2D.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/UISystem.h"

namespace {

float Distance(engine::Vec2 a, engine::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

void SendTo(engine::GameObject& object, const char* name, const SpriteLayerInputManager::TouchEvent& event) {
    // Held: a handler may destroy the object it is on.
    auto protector = object.SharedFromThis<engine::GameObject>();
    for (auto* receiver : object.GetComponents<SpriteTouchReceiver>()) {
        if (!std::strcmp(name, "OnDown")) receiver->OnDown(event);
        if (!std::strcmp(name, "OnMove")) receiver->OnMove(event);
        if (!std::strcmp(name, "OnUp")) receiver->OnUp(event);
        if (!std::strcmp(name, "OnClick")) receiver->OnClick(event);
        if (!std::strcmp(name, "OnClickNone")) receiver->OnClickNone(event);
    }
}

// Turns a hit's raw pointer into an owner from which the event's weak references can be set; null
// stays null.
std::shared_ptr<engine::GameObject> Shared(engine::GameObject* object) {
    return object ? object->SharedFromThis<engine::GameObject>() : nullptr;
}

}  // namespace

engine::Vec2 SpriteLayerInputManager::WorldPoint(engine::Vec2 screen) const {
    const engine::Camera2D* camera = raycastCamera ? raycastCamera.get() : engine::Camera2D::Main();
    // Without any camera the screen point is returned unchanged, so positions and distances are
    // then in screen units.
    return camera ? camera->ScreenToWorldPoint(screen) : screen;
}

engine::GameObject* SpriteLayerInputManager::HitAt(engine::Vec2 world) const {
    auto* area = engine::HitAreaWorld::Current().OverlapPoint(world, layerMask);
    return area ? &area->GetGameObject() : nullptr;
}

void SpriteLayerInputManager::Update() {
    auto* ui = engine::UISystem::Current();
    if (ui == nullptr) return;
    const auto& input = ui->Input();
    if (input.TouchCount() > 1) return;
    // A press and its release may both fall in one frame: the press is handled first.
    if (input.GetMouseButtonDown()) {
        if (!(isCheckOnUGUI && InputUtil::CheckMouseOnUI())) TouchDown(input.MousePosition());
    } else if (m_isTouchDown && input.GetMouseButtonUp()) {
        TouchUp(input.MousePosition());
        return;
    }
    if (!m_isTouchDown) return;
    if (input.GetMouseButton() || input.GetMouseButtonDown()) TouchMove(input.MousePosition());
    // For a tap within one frame the first branch above took the press, so the release is handled
    // here. The order is then OnDown, OnMove, OnClick, OnUp.
    if (input.GetMouseButtonDown() && input.GetMouseButtonUp()) TouchUp(input.MousePosition());
}

void SpriteLayerInputManager::TouchDown(engine::Vec2 screen) {
    // A press on empty space is tracked too, though it sends no OnDown; OnMove, OnUp and
    // OnClickNone can still follow.
    m_isTouchDown = true;
    // Despite its name this holds the time of the press; TouchUp subtracts it from the current
    // time.
    m_touchTimeDelta = engine::Time::RealtimeSinceStartup();
    m_event = std::make_unique<TouchEvent>();
    m_event->pressPosition = m_event->position = WorldPoint(screen);
    if (auto* hit = HitAt(m_event->position)) {
        m_event->pressObject = Shared(hit);
        m_touchTarget = m_event->pressObject;
        Deliver("OnDown", OnDown);
    }
}

void SpriteLayerInputManager::TouchMove(engine::Vec2 screen) {
    if (!m_event) return;
    const engine::Vec2 world = WorldPoint(screen);
    // The step since the last position, not since the press, so it must be computed before
    // position is overwritten. A press at (1, 1) moved to (3, 2) gives (2, 1), and a further move
    // to (4, 2) gives (1, 0).
    m_event->detal = {world.x - m_event->position.x, world.y - m_event->position.y};
    m_event->position = world;
    m_event->pointerOnObject = Shared(HitAt(world));
    Deliver("OnMove", OnMove);
}

void SpriteLayerInputManager::TouchUp(engine::Vec2 screen) {
    if (!m_event) return;
    m_event->position = WorldPoint(screen);
    const bool quick = engine::Time::RealtimeSinceStartup() - m_touchTimeDelta < clickDelta;
    // The straight line from press to release; a drag that returns to its start counts as 0.
    const float moved = Distance(m_event->pressPosition, m_event->position);
    if (auto* hit = HitAt(m_event->position)) {
        m_event->pointerOnObject = Shared(hit);
        // A click needs the same object at both ends. If the pressed one is gone, lock() gives
        // null, which cannot equal the hit.
        if (quick && m_event->pressObject.lock().get() == hit && moved < clickMoveValid) Deliver("OnClick", OnClick);
    } else {
        // expired() is true for a press that hit nothing, and also once the pressed object has
        // been destroyed.
        if (m_event->pressObject.expired() && quick && moved < clickNoneMoveValid) Deliver("OnClickNone", OnClickNone);
        // Otherwise OnUp would still name the sprite found by the last move.
        m_event->pointerOnObject.reset();
    }
    // Sent before the reset, since Deliver reads *m_event.
    Deliver("OnUp", OnUp);
    m_event.reset();
    m_isTouchDown = false;
    m_touchTimeDelta = 0;
    m_touchTarget.reset();
}

void SpriteLayerInputManager::Deliver(const char* name, const Callback& callback) {
    if (callback) {
        auto copy = callback;  // the callback may replace itself
        copy(*m_event);
        return;
    }
    // Handlers get a copy, so it stays valid whatever happens to m_event while they run.
    const TouchEvent event = *m_event;
    if (messageReceiver) {
        SendTo(*messageReceiver, name, event);
        return;
    }
    // Both are locked before the first send, so a handler on one cannot free the other. When they
    // are the same sprite it hears the event once.
    auto pointer = event.pointerOnObject.lock();
    auto press = event.pressObject.lock();
    if (pointer) SendTo(*pointer, name, event);
    if (press && press != pointer) SendTo(*press, name, event);
}

void SpriteLayerInputManager::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<SpriteLayerInputManager>("SpriteLayerInputManager")
        .Field("isCheckOnUGUI", &SpriteLayerInputManager::isCheckOnUGUI)
        .Field("layerMask", &SpriteLayerInputManager::layerMask)
        .Field("raycastCamera", &SpriteLayerInputManager::raycastCamera)
        .Field("messageReceiver", &SpriteLayerInputManager::messageReceiver)
        .Field("clickDelta", &SpriteLayerInputManager::clickDelta)
        .Field("clickMoveValid", &SpriteLayerInputManager::clickMoveValid)
        .Field("clickNoneMoveValid", &SpriteLayerInputManager::clickNoneMoveValid);
}
