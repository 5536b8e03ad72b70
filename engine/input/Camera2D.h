// An orthographic camera for the 2D world: it shows `orthographicSize` world units above and
// below its position and converts between screen pixels (y down) and world points (y up).
// The screen size comes from the renderer service. Main thread only.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/input/HitShapes.h"
#include "engine/render/Affine2D.h"
#include "engine/render/Geometry.h"

namespace engine {

class Camera2D : public Behaviour {
public:
    float orthographicSize = 5;
    // The camera that Main() finds; a scene has one.
    bool isMain = true;
    Color backgroundColor{0, 0, 0, 1};

    // The first active main camera of the loaded scenes, or null.
    static Camera2D* Main();

    Vec2 ScreenToWorldPoint(Vec2 screen) const;
    Vec2 WorldToScreenPoint(Vec2 world) const;
    // A ray into the 2D world through a screen point: it starts at the world point and goes
    // nowhere, so queries against it are point queries, as a camera looking straight at the
    // plane gives.
    Ray2D ScreenPointToRay(Vec2 screen) const { return Ray2D{ScreenToWorldPoint(screen), {0, 0}}; }
    // WorldToScreenPoint as a map of the plane.
    Affine2D WorldToScreenMatrix() const;
    // World units per screen pixel.
    float UnitsPerPixel() const;

    static Vec2 ScreenSize();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
