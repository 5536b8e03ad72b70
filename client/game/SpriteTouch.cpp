/*
 * Reports presses on the hit area that Start finds on the same object. Each frame Update takes
 * either the touch path or the mouse path. The touch path remembers its press in m_fingerId and
 * the mouse path in m_isDown, while both use m_touchTimeDelta for the time of the press. Both
 * raise onDown, then onClick if the release qualifies, then onUp.
 */
#include "client/game/SpriteTouch.h"

#include "client/game/InputUtil.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Camera2D.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/UISystem.h"

void SpriteTouch::Start() {
    if (auto* area = GetGameObject().GetComponent<engine::HitArea2D>())
        m_col = area->SharedFromThis<engine::HitArea2D>();
}

bool SpriteTouch::Hits(engine::Vec2 screen) const {
    const auto* camera = engine::Camera2D::Main();
    auto col = m_col.lock();
    if (camera == nullptr || !col) return false;
    auto hit = engine::HitAreaWorld::Current().Raycast(camera->ScreenPointToRay(screen), 1e30f, layerMask);
    // The ray must report this very area; when it reports another one, the point does not count as
    // on this sprite.
    return hit && hit->area == col.get();
}

void SpriteTouch::Update() {
    auto col = m_col.lock();
    if (!col || col->IsDestroyed() || !col->IsActiveAndEnabled()) return;
    auto* ui = engine::UISystem::Current();
    if (ui == nullptr) return;
    // Held: a handler may destroy this sprite.
    auto protector = SharedFromThis<SpriteTouch>();
    // A tracked finger keeps the touch path even when no touch is counted. With no finger at all
    // the mouse still works, also under supportMultiTouch.
    if (supportMultiTouch && (m_fingerId >= 0 || ui->Input().TouchCount() > 0))
        UpdateTouches();
    else
        UpdateMouse();
}

void SpriteTouch::UpdateTouches() {
    const auto& input = engine::UISystem::Current()->Input();
    for (const auto& touch : input.Touches()) {
        // A quick tap may go down and up between two frames: it began this frame and ended.
        const bool began = touch.beganThisFrame || touch.phase == engine::TouchPhase::Began;
        // The first finger to land owns the sprite; others are ignored until it ends.
        if (began && m_fingerId < 0) {
            const engine::Vec2 at = touch.beganThisFrame ? touch.beganPosition : touch.position;
            if (!(checkOnUGUI && InputUtil::CheckMouseOnUI()) && Hits(at)) {
                m_fingerId = touch.fingerId;
                m_touchTimeDelta = engine::Time::RealtimeSinceStartup();
                onDown.Invoke();
            }
        }
        const bool ended = touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled;
        // Tested after the start on the same touch, so a tap that began and ended within one frame
        // raises all its events in this pass.
        if (ended && touch.fingerId == m_fingerId) {
            // Released before the handlers run, so IsDown() is already false in onClick and onUp,
            // and a later touch in this loop can claim the sprite.
            m_fingerId = -1;
            if (Hits(touch.position) && engine::Time::RealtimeSinceStartup() - m_touchTimeDelta < kClickSeconds)
                onClick.Invoke();
            onUp.Invoke();
        }
    }
}

void SpriteTouch::UpdateMouse() {
    const auto& input = engine::UISystem::Current()->Input();
    if (input.GetMouseButtonDown() && !(checkOnUGUI && InputUtil::CheckMouseOnUI()) && Hits(input.MousePosition())) {
        m_isDown = true;
        m_touchTimeDelta = engine::Time::RealtimeSinceStartup();
        onDown.Invoke();
    }
    if (input.GetMouseButtonUp() && m_isDown) {
        if (engine::Time::RealtimeSinceStartup() - m_touchTimeDelta < kClickSeconds && Hits(input.MousePosition()))
            onClick.Invoke();
        // Unlike the touch path, IsDown() is still true during onClick here, and false in onUp.
        m_isDown = false;
        onUp.Invoke();
    }
}

void SpriteTouch::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<SpriteTouch>("SpriteTouch")
        .Field("layerMask", &SpriteTouch::layerMask)
        .Field("checkOnUGUI", &SpriteTouch::checkOnUGUI)
        .Field("supportMultiTouch", &SpriteTouch::supportMultiTouch);
}
