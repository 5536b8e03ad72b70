// Press, release and click of one sprite with a 2D hit area, by mouse or (with
// supportMultiTouch) by any finger: onDown when a press lands on it, onUp when that press
// ends, onClick before onUp when the press ended on it within 0.5 s. Presses on the page UI
// are ignored (checkOnUGUI). Main thread only; works while its hit area is enabled.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/MulticastCallback.h"
#include "engine/core/Vector.h"
#include "engine/input/HitArea2D.h"

namespace engine {
class ComponentRegistry;
}

class SpriteTouch : public engine::Behaviour {
public:
    static constexpr double kClickSeconds = 0.5;

    std::uint32_t layerMask = engine::HitAreaWorld::kAllLayers;
    bool checkOnUGUI = true;
    bool supportMultiTouch = false;

    engine::MulticastCallback<> onClick;
    engine::MulticastCallback<> onDown;
    engine::MulticastCallback<> onUp;

    bool IsDown() const { return m_isDown || m_fingerId >= 0; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Start() override;
    void Update() override;

private:
    bool Hits(engine::Vec2 screen) const;
    void UpdateTouches();
    void UpdateMouse();

    std::weak_ptr<engine::HitArea2D> m_col;  // may be removed before the sprite
    bool m_isDown = false;
    double m_touchTimeDelta = 0;
    int m_fingerId = -1;
};
