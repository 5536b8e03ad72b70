/*
 * Sets the camera's orthographic size from the canvas scaling, recomputed on Awake and on each
 * LateUpdate so that a changed screen size is taken up.
 */
#include "client/game/home/CanvasMatchedCamera.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/input/Camera2D.h"
#include "engine/ui/Canvas.h"

float CanvasMatchedCamera::MatchedSize(const engine::CanvasScaler& scaler, float screenWidth, float screenHeight) {
    const engine::CanvasScaling scaling = scaler.Compute({screenWidth, screenHeight});
    // A unit of zero or less falls back to 100, which avoids a division by zero.
    const float unit = scaler.referencePixelsPerUnit > 0 ? scaler.referencePixelsPerUnit : 100.0f;
    // The orthographic size is half the visible height: a canvas 1920 units high at 100 per world
    // unit gives 9.6.
    return scaling.canvasSize.y / 2.0f / unit;
}

void CanvasMatchedCamera::Apply() {
    if (!canvas) return;
    auto* camera = GetGameObject().GetComponent<engine::Camera2D>();
    if (!camera) return;
    const engine::Vec2 screen = engine::Camera2D::ScreenSize();
    camera->orthographicSize = MatchedSize(*canvas, screen.x, screen.y);
}

void CanvasMatchedCamera::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<CanvasMatchedCamera>("CanvasMatchedCamera")
        .Base<engine::Behaviour>()
        .Field("canvas", &CanvasMatchedCamera::canvas);
}
