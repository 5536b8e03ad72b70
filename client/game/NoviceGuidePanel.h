// The novice guide's step sequencer. A View shows and hides its object; a Step is a View that
// names the event that ends it, its target control and how the hole reaches it; the panel
// walks its child steps in order: ExcuteStep(n) starts step n after its delay, NextStep(name)
// moves on when the current step's event is `name`, and the last step raises onFinshGuide.
// Nothing here starts a guide: the scene decides when. Main thread only; the delayed start
// ends with the panel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/game/GuideBase.h"
#include "engine/core/Behaviour.h"
#include "engine/core/MulticastCallback.h"

namespace engine {
class Canvas;
class ComponentRegistry;
class RectTransform;
class Transform;
}  // namespace engine

class GuideController;

class View : public engine::Behaviour {
public:
    virtual void Show();
    virtual void Hide();
};

class Step : public View {
public:
    std::string EventName;
    std::shared_ptr<engine::RectTransform> target;
    GuideType guideType = GuideType::Rect;
    float scale = 1;
    float scaleTime = 1;
    TranslateType translateType = TranslateType::Direct;
    float transTime = 1;
    std::shared_ptr<engine::RectTransform> targetPos;  // follows the hole's centre, e.g. a pointing hand
    float delayTime = 0;
    std::shared_ptr<GuideController> guideController;
};

class NoviceGuidePanel : public View {
public:
    std::shared_ptr<GuideController> guideController;
    // Held, so a step destroyed while the panel waits to start it is seen, not freed under it.
    std::vector<std::shared_ptr<Step>> steps;
    std::shared_ptr<Step> currentStep;
    std::shared_ptr<Step> tempStep;
    bool isExcuting = false;
    engine::Canvas* canvas = nullptr;
    engine::MulticastCallback<> onFinshGuide;

    // The panel created last, or null once it is gone.
    static NoviceGuidePanel* Last();

    void ExcuteStep(int step);
    void NextStep(const std::string& eventName);
    void Hide() override;

    static void RegisterTypes(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void StartStep(const std::shared_ptr<Step>& step);
    int IndexOf(const Step* step) const;
};
