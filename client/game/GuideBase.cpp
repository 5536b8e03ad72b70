/*
 * Turns a target's world corners into a centre and half sizes in canvas space, then writes them to
 * the mask material. A guide call either applies the final values at once or arms two independent
 * animations, one for the centre and one for the size, which the frame update advances. The base
 * class owns the timing, while the subclasses decide what size means and which material values
 * carry it. The material has to be assigned before a guide call for the immediate writes to reach
 * it.
 */
#include "client/game/GuideBase.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/Time.h"
#include "engine/render/Affine2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Material.h"
#include "engine/ui/RectTransform.h"

namespace {

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

void GuideBase::SetCenter(engine::Vec2 value) {
    center = value;
    if (material) material->SetVector("_Center", {value.x, value.y, 0, 0});
}

void GuideBase::Guide(engine::Canvas* canvas, std::shared_ptr<engine::RectTransform> newTarget,
                      TranslateType translateType, float time) {
    // Scale 1 with time 0 switches the shrinking off, so the time given here drives only the
    // centre's movement.
    Guide(canvas, std::move(newTarget), 1.0f, 0.0f, translateType, time);
}

void GuideBase::Guide(engine::Canvas* canvas, std::shared_ptr<engine::RectTransform> newTarget, float scale, float time,
                      TranslateType translateType, float moveTime) {
    target = std::move(newTarget);
    engine::Vec2 half{0, 0};
    // Without a target or canvas the centre stays where it is and the half sizes are zero, which
    // closes the hole.
    engine::Vec2 newCenter = center;
    if (target && canvas) {
        engine::Vec2 world[4];
        target->GetWorldCorners(world);
        engine::Affine2D toCanvas;
        // A canvas matrix with no inverse, such as one scaled to zero, leaves the shape and its
        // running animations untouched.
        if (!canvas->GetRectTransform().WorldMatrix().Invert(toCanvas)) return;
        for (int i = 0; i < 4; ++i) targetCorners[i] = toCanvas.Apply(world[i]);
        // Corners run bottom-left, top-left, top-right, bottom-right.
        newCenter = {(targetCorners[0].x + targetCorners[2].x) / 2, (targetCorners[0].y + targetCorners[1].y) / 2};
        // With left at 100 and right at 300, the centre x is 200 and the half width 100.
        half = {std::fabs(targetCorners[2].x - targetCorners[0].x) / 2,
                std::fabs(targetCorners[1].y - targetCorners[0].y) / 2};
    }
    if (translateType == TranslateType::Slow && moveTime > 0) {
        // A glide starts from the current centre, even halfway through an earlier glide, so
        // retargeting does not jump.
        startCenter = center;
        centerTimer = 0;
        centerTime = moveTime;
        isMoving = true;
        m_MoveTarget = newCenter;
    } else {
        isMoving = false;
        SetCenter(newCenter);
    }
    // Sizes must be set before ApplyShape, which interpolates between them.
    SetShape(half, time > 0 ? scale : 1.0f);
    if (time > 0 && scale != 1.0f) {
        scaleTimer = 0;
        scaleTime = time;
        isScaling = true;
        ApplyShape(0);
    } else {
        isScaling = false;
        ApplyShape(1);
    }
}

void GuideBase::Update() {
    const float dt = static_cast<float>(engine::Time::DeltaTime());
    if (isMoving) {
        // The timer is a fraction, not seconds: a 0.02 s frame of a 0.5 s move adds 0.04. Capping
        // at 1 stops the centre overshooting.
        centerTimer = std::min(1.0f, centerTimer + dt / centerTime);
        SetCenter({Lerp(startCenter.x, m_MoveTarget.x, centerTimer), Lerp(startCenter.y, m_MoveTarget.y, centerTimer)});
        if (centerTimer >= 1) isMoving = false;
    }
    if (isScaling) {
        scaleTimer = std::min(1.0f, scaleTimer + dt / scaleTime);
        ApplyShape(scaleTimer);
        if (scaleTimer >= 1) isScaling = false;
    }
}

void CircleGuide::SetShape(engine::Vec2 half, float scale) {
    // Half the diagonal, so the circle passes through the rectangle's corners: half sizes 30 and
    // 40 give radius 50.
    r = std::sqrt(half.x * half.x + half.y * half.y);
    scaleR = r * scale;
}

void CircleGuide::ApplyShape(float t) {
    if (material) material->SetFloat("_Slider", Lerp(scaleR, r, t));
}

void RectGuide::SetShape(engine::Vec2 half, float scale) {
    width = half.x;
    height = half.y;
    scaleWidth = width * scale;
    scaleHeight = height * scale;
}

void RectGuide::ApplyShape(float t) {
    if (!material) return;
    material->SetFloat("_SliderX", Lerp(scaleWidth, width, t));
    material->SetFloat("_SliderY", Lerp(scaleHeight, height, t));
}

void GuideBase::RegisterTypes(engine::ComponentRegistry& registry) {
    registry.RegisterEnum<GuideType>("GuideType", {{"Rect", GuideType::Rect}, {"Circle", GuideType::Circle}});
    registry.RegisterEnum<TranslateType>("TranslateType",
                                         {{"Direct", TranslateType::Direct}, {"Slow", TranslateType::Slow}});
    registry.Register<CircleGuide>("CircleGuide");
    registry.Register<RectGuide>("RectGuide");
}
