/*
 * Prepares the mask picture and its two hole shapes once, then points them at a target on request.
 * Each guide call stores the target and shape type, gives the picture and the chosen shape the
 * same material, and lets that shape compute and animate the hole. The tap filter reads the stored
 * target directly, so it follows the control's real rectangle and not the animated hole. Shape
 * work is skipped unless set-up found everything it needs.
 */
#include "client/game/GuideController.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/ui/Image.h"
#include "engine/ui/Material.h"
#include "engine/ui/RectTransform.h"

void GuideController::Start() {
    SetUp();
}

void GuideController::SetUp() {
    if (m_SetUp) return;
    // Set before the checks, so a failed set-up is not tried again and its error is logged once.
    m_SetUp = true;
    mask = GetGameObject().GetComponent<engine::Image>();
    if (mask == nullptr) {
        engine::Debug::LogError("mask 初始化失败!");
        return;
    }
    if (!rectMat || !circleMat) {
        engine::Debug::LogError("材质未赋值!");
        return;
    }
    // A shape assigned beforehand wins; only a missing one is looked up on this object.
    if (!circleGuide) {
        if (auto* own = GetGameObject().GetComponent<CircleGuide>()) circleGuide = own->SharedFromThis<CircleGuide>();
    }
    if (!rectGuide) {
        if (auto* own = GetGameObject().GetComponent<RectGuide>()) rectGuide = own->SharedFromThis<RectGuide>();
    }
    m_Ready = circleGuide && rectGuide;
    if (!m_Ready) engine::Debug::LogError("guide mask \"" + GetGameObject().Name() + "\" has no circle or rect guide");
}

GuideBase* GuideController::ActiveShape() const {
    // The result can be null until set-up has succeeded, so callers test m_Ready first.
    return guideType == GuideType::Circle ? static_cast<GuideBase*>(circleGuide.get())
                                          : static_cast<GuideBase*>(rectGuide.get());
}

void GuideController::Guide(std::shared_ptr<engine::RectTransform> newTarget, GuideType type) {
    // A guide call may arrive before Start, and the mask and shapes must be resolved by then.
    SetUp();
    target = std::move(newTarget);
    guideType = type;
    // The target is already stored here, so tap filtering works even when the mask cannot be
    // drawn.
    if (!m_Ready) return;
    auto material = type == GuideType::Circle ? circleMat : rectMat;
    mask->material = material;
    ActiveShape()->material = material;
}

void GuideController::Guide(engine::Canvas* canvas, std::shared_ptr<engine::RectTransform> newTarget, GuideType type,
                            TranslateType translateType, float time) {
    // This must come first: it hands the shape the material that the shape's own Guide writes to.
    Guide(newTarget, type);
    if (m_Ready) ActiveShape()->Guide(canvas, target, translateType, time);
}

void GuideController::Guide(engine::Canvas* canvas, std::shared_ptr<engine::RectTransform> newTarget, GuideType type,
                            float scale, float time, TranslateType translateType, float moveTime) {
    Guide(newTarget, type);
    if (m_Ready) ActiveShape()->Guide(canvas, target, scale, time, translateType, moveTime);
}

engine::Vec2 GuideController::Center() const {
    const GuideBase* shape = m_Ready ? ActiveShape() : nullptr;
    return shape ? shape->center : engine::Vec2{0, 0};
}

bool GuideController::IsRaycastLocationValid(engine::Vec2 screen) {
    // False means the mask does not take the tap, so it passes on to what lies beneath.
    if (!target) return false;
    return !target->ContainsScreenPoint(screen);
}

void GuideController::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<GuideController>("GuideController")
        .Field("circleGuide", &GuideController::circleGuide)
        .Field("rectGuide", &GuideController::rectGuide)
        .Field("rectMat", &GuideController::rectMat)
        .Field("circleMat", &GuideController::circleMat)
        .Field("target", &GuideController::target)
        .Field("guideType", &GuideController::guideType);
}
