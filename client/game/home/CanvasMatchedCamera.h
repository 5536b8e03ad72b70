// Keeps the 2D world on the scale of a canvas: the main camera shows as many world units as
// the canvas has rows of `referencePixelsPerUnit` canvas units, so a tree standing in the world
// and the pasture laid out on the canvas stay together on screens of any shape. Main thread
// only; placed beside the Camera2D it sets.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"

namespace engine {
class CanvasScaler;
class ComponentRegistry;
}  // namespace engine

class CanvasMatchedCamera : public engine::Behaviour {
public:
    std::shared_ptr<engine::CanvasScaler> canvas;

    // The orthographic size that matches the canvas on a screen of that size.
    static float MatchedSize(const engine::CanvasScaler& scaler, float screenWidth, float screenHeight);

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override { Apply(); }
    void LateUpdate() override { Apply(); }

private:
    void Apply();
};
