/*
 * Registers enabled cameras in the current EnabledList and converts between screen pixels and
 * world units. The conversions share the scale from UnitsPerPixel and place the camera's position
 * at the screen centre; they use no rotation or scale of the transform.
 */
#include "engine/input/Camera2D.h"

#include "engine/core/Application.h"
#include "engine/core/EnabledList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Services.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

namespace engine {

void Camera2D::OnEnable() {
    EnabledList<Camera2D>::Current().Add(this);
}

void Camera2D::OnDisable() {
    if (auto* list = EnabledList<Camera2D>::Find()) list->Remove(this);
}

Camera2D* Camera2D::Main() {
    auto* list = EnabledList<Camera2D>::Find();
    if (!list) return nullptr;
    // Asked every frame; the scratch list keeps that free of allocations.
    thread_local std::vector<Camera2D*> cameras;
    list->Collect(cameras);
    for (Camera2D* camera : cameras) {
        if (camera->isMain && camera->IsActiveAndEnabled()) return camera;
    }
    return nullptr;
}

Vec2 Camera2D::ScreenSize() {
    if (Application* app = Application::Current()) {
        if (auto* renderer = app->Services().Find<Renderer>()) {
            return Vec2{static_cast<float>(renderer->ScreenWidth()), static_cast<float>(renderer->ScreenHeight())};
        }
    }
    return Vec2{720, 1280};
}

float Camera2D::UnitsPerPixel() const {
    Vec2 screen = ScreenSize();
    // The default size 5 spreads 10 units over the height, so 1280 pixels give 0.0078125. A height
    // of 0 gives 0, which the conversions to the screen test before dividing.
    return screen.y > 0 ? orthographicSize * 2 / screen.y : 0;
}

Vec2 Camera2D::ScreenToWorldPoint(Vec2 screen) const {
    Vec2 size = ScreenSize();
    Vector3 at = GetTransform().Position();
    float k = UnitsPerPixel();
    // The y subtraction is reversed because screen y grows downwards. On a 720x1280 screen with
    // the camera at the origin and size 5, pixel (0, 0) maps to (-2.8125, 5).
    return Vec2{at.x + (screen.x - size.x / 2) * k, at.y + (size.y / 2 - screen.y) * k};
}

Vec2 Camera2D::WorldToScreenPoint(Vec2 world) const {
    Vec2 size = ScreenSize();
    Vector3 at = GetTransform().Position();
    float k = UnitsPerPixel();
    if (k == 0) return {};
    return Vec2{size.x / 2 + (world.x - at.x) / k, size.y / 2 - (world.y - at.y) / k};
}

Affine2D Camera2D::WorldToScreenMatrix() const {
    Vec2 size = ScreenSize();
    Vector3 at = GetTransform().Position();
    float k = UnitsPerPixel();
    if (k == 0) return Affine2D{0, 0, 0, 0, 0, 0};
    // WorldToScreenPoint multiplied out: -1 / k flips y, which is why at.y enters with a plus.
    return Affine2D{1 / k, 0, 0, -1 / k, size.x / 2 - at.x / k, size.y / 2 + at.y / k};
}

}  // namespace engine
