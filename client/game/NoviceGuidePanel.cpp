/*
 * Runs the guide one step at a time. ExcuteStep hides the steps, picks one as tempStep and starts
 * a task that waits out its delay; the task then calls StartStep, which makes the step current and
 * has a GuideController open the hole over its target. NextStep checks the event name against the
 * current step, then closes the hole and starts the following step, or raises onFinshGuide after
 * the last. isExcuting covers the time between ExcuteStep and StartStep and turns away other
 * starts. LateUpdate keeps the current step's marker on the hole.
 */
#include "client/game/NoviceGuidePanel.h"

#include "client/framework/ApplicationState.h"
#include "client/game/GuideController.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/async/Awaitables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Affine2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {

struct NoviceGuideState {
    std::weak_ptr<NoviceGuidePanel> last;
};

}  // namespace

void View::Show() {
    GetGameObject().SetActive(true);
}

void View::Hide() {
    GetGameObject().SetActive(false);
}

NoviceGuidePanel* NoviceGuidePanel::Last() {
    // The lock lasts only for this expression, so the returned pointer does not keep the panel
    // alive.
    return ApplicationState<NoviceGuideState>().last.lock().get();
}

void NoviceGuidePanel::Awake() {
    ApplicationState<NoviceGuideState>().last = SharedFromThis<NoviceGuidePanel>();
    steps.clear();
    // A step's number is its place among the children that carry a Step; other children are not
    // counted.
    for (const auto& child : GetGameObject().Children()) {
        if (auto* step = child->GetComponent<Step>()) steps.push_back(step->SharedFromThis<Step>());
    }
    // Takes the nearest Canvas, beginning with the panel's own object. It stays null when no
    // ancestor has one, and LateUpdate then moves nothing.
    for (engine::GameObject* up = &GetGameObject(); up != nullptr && canvas == nullptr; up = up->Parent()) {
        canvas = up->GetComponent<engine::Canvas>();
    }
}

void NoviceGuidePanel::ExcuteStep(int step) {
    // A call made while another step waits out its delay is dropped, not queued.
    if (isExcuting) return;
    Show();
    for (auto& each : steps) each->Hide();
    tempStep = step >= 0 && step < static_cast<int>(steps.size()) ? steps[step] : nullptr;
    isExcuting = true;
    // A number outside the list starts nothing, and the panel stays busy, as a step that
    // never begins would leave it.
    if (tempStep == nullptr) return;
    // Weak references, so the waiting task does not prolong the life of the panel or the step.
    std::weak_ptr<NoviceGuidePanel> weak = SharedFromThis<NoviceGuidePanel>();
    std::weak_ptr<Step> next = tempStep;
    const float delay = tempStep->delayTime;
    auto start = [weak, next, delay]() -> engine::Task<> {
        auto wait = engine::Delay(delay);
        co_await wait;
        auto self = weak.lock();
        auto step = next.lock();
        // Both are checked again after the wait: an object can still be held by a shared_ptr
        // although its life in the scene has ended.
        if (self && !self->IsLifeEnded() && step && !step->IsLifeEnded()) self->StartStep(step);
    };
    StartTask(start).Forget();
}

void NoviceGuidePanel::StartStep(const std::shared_ptr<Step>& step) {
    // Cleared before the step shows, so an event that arrives from here on can start the following
    // step.
    isExcuting = false;
    currentStep = step;
    step->Show();
    // A controller set on the step takes precedence over the panel's.
    auto controller = step->guideController ? step->guideController : guideController;
    if (controller)
        controller->Guide(canvas, step->target, step->guideType, step->scale, step->scaleTime, step->translateType,
                          step->transTime);
}

int NoviceGuidePanel::IndexOf(const Step* step) const {
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i].get() == step) return static_cast<int>(i);
    return -1;
}

void NoviceGuidePanel::NextStep(const std::string& eventName) {
    if (currentStep == nullptr || currentStep->EventName != eventName) return;
    const int index = IndexOf(currentStep.get());
    // With three steps, index 1 gives 2 < 3 and step 2 starts; index 2 gives 3 < 3, which is
    // false, so the guide finishes.
    if (index + 1 < static_cast<int>(steps.size())) {
        Hide();
        ExcuteStep(index + 1);
    } else {
        auto self = SharedFromThis<NoviceGuidePanel>();  // a finish handler may destroy the panel
        onFinshGuide.Invoke();
    }
}

void NoviceGuidePanel::Hide() {
    // The hole goes and every tap passes; the panel itself stays up for the next step.
    if (guideController) guideController->Guide(canvas, nullptr, GuideType::Rect, TranslateType::Direct, 1.0f);
}

void NoviceGuidePanel::LateUpdate() {
    if (!currentStep || currentStep->IsLifeEnded() || !currentStep->targetPos) return;
    auto controller = currentStep->guideController ? currentStep->guideController : guideController;
    if (!controller || canvas == nullptr) return;
    // The hole's centre is in the canvas's units; the marker lives in the UI world.
    const engine::Vec2 c = controller->Center();
    const engine::Vec2 world = canvas->GetRectTransform().WorldMatrix().Apply(c);
    auto& marker = *currentStep->targetPos;
    engine::Affine2D parentToWorld;  // identity when the marker is a root
    if (auto* parent = marker.GetGameObject().Parent()) {
        if (auto* rect = dynamic_cast<engine::RectTransform*>(&parent->GetTransform()))
            parentToWorld = rect->WorldMatrix();
    }
    engine::Affine2D worldToParent;
    // A parent matrix without an inverse, such as one scaled to zero, leaves the marker where it
    // was.
    if (!parentToWorld.Invert(worldToParent)) return;
    const engine::Vec2 local = worldToParent.Apply(world);
    // Only x and y follow the hole; the marker keeps its own depth.
    marker.SetLocalPosition({local.x, local.y, marker.LocalPosition().z});
}

// The steps, the canvas and the progress state are not registered as fields, because Awake and the
// step calls fill them at run time.
void NoviceGuidePanel::RegisterTypes(engine::ComponentRegistry& registry) {
    registry.Register<View>("View");
    registry.Register<Step>("Step")
        .Field("EventName", &Step::EventName)
        .Field("target", &Step::target)
        .Field("guideType", &Step::guideType)
        .Field("scale", &Step::scale)
        .Field("scaleTime", &Step::scaleTime)
        .Field("translateType", &Step::translateType)
        .Field("transTime", &Step::transTime)
        .Field("targetPos", &Step::targetPos)
        .Field("delayTime", &Step::delayTime)
        .Field("guideController", &Step::guideController);
    registry.Register<NoviceGuidePanel>("NoviceGuidePanel")
        .Field("guideController", &NoviceGuidePanel::guideController);
}
