// The shape of the novice guide's hole: its centre (in the canvas's own units) follows a target
// rectangle, at once or gliding over a time, and a shape may start larger and shrink to its
// true size. The subclasses write the shape's size into the mask's material ("_Slider", or
// "_SliderX" and "_SliderY"); the centre goes to "_Center". Main thread only; the animations
// advance with the frame.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Vector.h"
#include "engine/render/Geometry.h"

namespace engine {
class Canvas;
class ComponentRegistry;
class Material;
class RectTransform;
}  // namespace engine

enum class GuideType { Rect = 0, Circle = 1 };
enum class TranslateType { Direct = 0, Slow = 1 };

class GuideBase : public engine::Behaviour {
public:
    std::shared_ptr<engine::Material> material;
    engine::Vec2 center;
    std::shared_ptr<engine::RectTransform> target;
    engine::Vec2 targetCorners[4];
    float scaleTimer = 0;
    float scaleTime = 1;
    bool isScaling = false;
    engine::Vec2 startCenter;
    float centerTimer = 0;
    float centerTime = 1;
    bool isMoving = false;

    // Shows the hole over `target` (or no hole without one) on the mask's material.
    virtual void Guide(engine::Canvas* canvas, std::shared_ptr<engine::RectTransform> target,
                       TranslateType translateType, float time);
    // The same, the shape starting at `scale` times its size and shrinking to it over `time`.
    virtual void Guide(engine::Canvas* canvas, std::shared_ptr<engine::RectTransform> target, float scale, float time,
                       TranslateType translateType, float moveTime);

    static void RegisterTypes(engine::ComponentRegistry& registry);

protected:
    void Update() override;
    // Writes the shape at the interpolation `t` (0 the start size, 1 the true size).
    virtual void ApplyShape(float t) = 0;
    // Sets the shape's true size from the target's half sizes and its start size from `scale`.
    virtual void SetShape(engine::Vec2 halfSize, float scale) = 0;

private:
    void SetCenter(engine::Vec2 value);

    engine::Vec2 m_MoveTarget;
};

class CircleGuide : public GuideBase {
public:
    float r = 0;
    float scaleR = 0;

protected:
    void ApplyShape(float t) override;
    void SetShape(engine::Vec2 halfSize, float scale) override;
};

class RectGuide : public GuideBase {
public:
    float width = 0;
    float height = 0;
    float scaleWidth = 0;
    float scaleHeight = 0;

protected:
    void ApplyShape(float t) override;
    void SetShape(engine::Vec2 halfSize, float scale) override;
};
