// The novice guide's full-screen dimming: a picture whose material draws it with a round or
// rectangular hole over one target control, and a tap filter that lets taps through only
// inside that target (all of them when there is none). It needs its picture and both mask
// materials; without them it logs the error and guides nothing. Main thread only.
#pragma once

#include <memory>

#include "client/game/GuideBase.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Canvas;
class ComponentRegistry;
class Image;
class Material;
class RectTransform;
}  // namespace engine

class GuideController : public engine::Behaviour, public engine::RaycastFilter {
public:
    std::shared_ptr<CircleGuide> circleGuide;
    std::shared_ptr<RectGuide> rectGuide;
    std::shared_ptr<engine::Material> rectMat;
    std::shared_ptr<engine::Material> circleMat;
    engine::Image* mask = nullptr;
    std::shared_ptr<engine::RectTransform> target;
    GuideType guideType = GuideType::Rect;

    bool Ready() const { return m_Ready; }

    // Chooses the target and the shape (and its material) without showing anything yet.
    void Guide(std::shared_ptr<engine::RectTransform> target, GuideType type);
    void Guide(engine::Canvas* canvas, std::shared_ptr<engine::RectTransform> target, GuideType type,
               TranslateType translateType, float time);
    void Guide(engine::Canvas* canvas, std::shared_ptr<engine::RectTransform> target, GuideType type, float scale,
               float time, TranslateType translateType, float moveTime);
    // The active shape's centre, in the canvas's units.
    engine::Vec2 Center() const;

    // The mask takes a tap (and so blocks it) everywhere but inside the target.
    bool IsRaycastLocationValid(engine::Vec2 screen) override;

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    // Set-up waits for Start (or the first guide), so that fields set in code after the
    // component was added count.
    void Start() override;

private:
    void SetUp();
    GuideBase* ActiveShape() const;

    bool m_SetUp = false;
    bool m_Ready = false;
};
