// The novice guide: the hole's shape and centre on the mask's material, its shrink and glide,
// the tap filter through the real event system, and the step sequencer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "client/game/GuideController.h"
#include "client/game/NoviceGuidePanel.h"
#include "engine/core/Application.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Material.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "tests/support/LogExpectations.h"

namespace {

using engine::Vec2;

// Fixture that builds a headless 720 x 1280 canvas with a clickable button and a full-screen mask
// above it, then runs one frame so that the components have started before a test begins. Tests
// steer the guide through controller, and read the outcome from its materials, from Center() or
// from clicks.
class GuideTest : public ::testing::Test {
protected:
    GuideTest() {
        engine::UISystemOptions options;
        options.renderer = engine::RendererOptions{engine::RenderMode::Headless, 720, 1280};
        engine::UISystem::Install(app, options);
        canvasObject = engine::GameObject::Create("Canvas");
        canvasObject->AddComponent<engine::RectTransform>();
        canvas = canvasObject->AddComponent<engine::Canvas>().get();
        canvasObject->AddComponent<engine::CanvasScaler>();
        canvasObject->AddComponent<engine::GraphicRaycaster>();
        // A 100 x 60 button 200 units right of the centre, under the mask.
        button = Child("button", {200, 0}, {100, 60});
        button->AddComponent<engine::Image>();
        auto ui = button->AddComponent<engine::Button>();
        ui->onClick.Add([this] { ++clicks; });
        maskObject = Child("mask", {0, 0}, {720, 1280});
        maskObject->AddComponent<engine::Image>();
        circle = maskObject->AddComponent<CircleGuide>();
        rect = maskObject->AddComponent<RectGuide>();
        auto made = maskObject->AddComponent<GuideController>();
        // The materials go in before the first frame runs, because a controller that reaches that
        // frame without them never becomes ready, as the last test here shows.
        made->circleMat = std::make_shared<engine::Material>("circle");
        made->rectMat = std::make_shared<engine::Material>("rect");
        controller = made;
        app.RunFrames(1);
    }

    // Without a parent the object goes under the canvas, after the children already there; that
    // order puts the mask over the button. Position and size are in canvas units.
    std::shared_ptr<engine::GameObject> Child(const std::string& name, Vec2 at, Vec2 size,
                                              engine::GameObject* parent = nullptr) {
        auto object = engine::GameObject::Create(name, parent ? *parent : *canvasObject);
        auto* rt = object->AddComponent<engine::RectTransform>().get();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(at);
        return object;
    }
    std::shared_ptr<engine::RectTransform> Rect(const std::shared_ptr<engine::GameObject>& object) {
        return object->GetComponent<engine::RectTransform>()->SharedFromThis<engine::RectTransform>();
    }
    // Press and release go in on separate frames, so the event system handles the one before it
    // meets the other. The y axis flips on the way to the screen: canvas point (200, 0) becomes
    // (560, 640), and (-200, 100) would become (160, 540).
    void Tap(Vec2 canvasPoint) {
        // The canvas is 720 x 1280 with its centre on the screen's centre, y up.
        Vec2 screen{360 + canvasPoint.x, 640 - canvasPoint.y};
        auto& input = engine::UISystem::Current()->Input();
        input.Inject(engine::PointerEvent::Mouse(engine::PointerEvent::Kind::MouseDown, screen));
        app.RunFrames(1);
        input.Inject(engine::PointerEvent::Mouse(engine::PointerEvent::Kind::MouseUp, screen));
        app.RunFrames(1);
    }
    // Counts 60 frames to a second and rounds to the nearest frame, so 0.5 is 30 frames and 0.6 is
    // 36.
    void RunSeconds(double seconds) { app.RunFrames(static_cast<int>(seconds * 60 + 0.5)); }

    // Declared first, so it exists before the constructor body installs the UI system on it, and
    // it is destroyed after the object and component handles below.
    engine::Application app;
    std::shared_ptr<engine::GameObject> canvasObject;
    engine::Canvas* canvas = nullptr;
    std::shared_ptr<engine::GameObject> button;
    std::shared_ptr<engine::GameObject> maskObject;
    std::shared_ptr<CircleGuide> circle;
    std::shared_ptr<RectGuide> rect;
    std::shared_ptr<GuideController> controller;
    int clicks = 0;
};

TEST_F(GuideTest, ACircleHoleFitsItsTargetAndShrinksOntoIt) {
    // The circle must reach the button's corners: half of 100 x 60 gives sqrt(50² + 30²) = 58.31.
    // The hole starts at 3 times that, 174.93, and takes one second to close to 58.31.
    controller->Guide(canvas, Rect(button), GuideType::Circle, 3.0f, 1.0f, TranslateType::Direct, 1.0f);
    auto& material = *controller->circleMat;
    EXPECT_EQ(controller->mask->material, controller->circleMat);
    EXPECT_NEAR(circle->r, 58.31f, 0.01f);
    EXPECT_NEAR(material.GetFloat("_Slider"), 174.93f, 0.01f);
    // 30 of the 60 frames have passed, so the slider should stand midway, near 116.62.
    RunSeconds(0.5);
    EXPECT_NEAR(material.GetFloat("_Slider"), (174.93f + 58.31f) / 2, 1.0f);
    // The 36 further frames make 66 in all, a little past the second, so the slider must have
    // stopped exactly on the radius and not gone below it.
    RunSeconds(0.6);
    EXPECT_NEAR(material.GetFloat("_Slider"), 58.31f, 0.01f);
    const auto center = material.GetVector("_Center");
    EXPECT_NEAR(center[0], 200, 0.01f);
    EXPECT_NEAR(center[1], 0, 0.01f);
}

TEST_F(GuideTest, ARectHoleTakesHalfSizesAndGlidesToANewTarget) {
    controller->Guide(canvas, Rect(button), GuideType::Rect, TranslateType::Direct, 1.0f);
    auto& material = *controller->rectMat;
    EXPECT_FLOAT_EQ(material.GetFloat("_SliderX"), 50);
    EXPECT_FLOAT_EQ(material.GetFloat("_SliderY"), 30);
    auto other = Child("other", {-200, 100}, {40, 40});
    // The glide starts from the centre set by the first call, (200, 0), and ends at (-200, 100),
    // so halfway through it passes (0, 50). The tolerances allow for the hole moving some units in
    // a single frame.
    controller->Guide(canvas, Rect(other), GuideType::Rect, TranslateType::Slow, 1.0f);
    RunSeconds(0.5);
    EXPECT_NEAR(controller->Center().x, 0, 4);
    EXPECT_NEAR(controller->Center().y, 50, 2);
    RunSeconds(0.6);
    EXPECT_NEAR(controller->Center().x, -200, 0.01f);
    EXPECT_NEAR(controller->Center().y, 100, 0.01f);
}

TEST_F(GuideTest, TapsPassOnlyInsideTheHole) {
    Tap({200, 0});
    EXPECT_EQ(clicks, 1) << "with no target nothing is blocked";
    auto elsewhere = Child("elsewhere", {-200, -300}, {100, 100});
    // This hole has its centre at (-200, -300) and a radius of about 71, far from the button,
    // which is 500 units away. The tap must therefore land on the mask and leave clicks at 1.
    controller->Guide(canvas, Rect(elsewhere), GuideType::Circle, TranslateType::Direct, 1.0f);
    Tap({200, 0});
    EXPECT_EQ(clicks, 1) << "the mask takes taps outside its hole";
    controller->Guide(canvas, Rect(button), GuideType::Circle, TranslateType::Direct, 1.0f);
    Tap({200, 0});
    EXPECT_EQ(clicks, 2);
}

TEST_F(GuideTest, StepsStartAfterTheirDelayAndFollowTheirEvents) {
    auto panelObject = Child("NoviceGuidePanel", {0, 0}, {720, 1280});
    auto hand = Child("hand", {0, 0}, {60, 60}, panelObject.get());
    std::vector<std::shared_ptr<Step>> made;
    for (const char* name : {"water", "wheel"}) {
        auto stepObject = Child(std::string("step_") + name, {0, 0}, {10, 10}, panelObject.get());
        auto step = stepObject->AddComponent<Step>();
        step->EventName = name;
        step->target = Rect(button);
        step->guideType = GuideType::Circle;
        step->delayTime = 0.5f;
        step->targetPos = Rect(hand);
        made.push_back(step);
    }
    // The panel is added after its step children exist. The test never fills panel->steps itself;
    // the two entries appear there once a frame has run.
    auto panel = panelObject->AddComponent<NoviceGuidePanel>();
    panel->guideController = controller;
    int finished = 0;
    panel->onFinshGuide.Add([&] { ++finished; });
    app.RunFrames(1);
    ASSERT_EQ(panel->steps.size(), 2u);
    EXPECT_EQ(NoviceGuidePanel::Last(), panel.get());

    panel->ExcuteStep(0);
    panel->ExcuteStep(1);  // ignored while the first is starting
    // 24 frames are short of the 0.5 second delay and the next 12 bring the total to 36, so the
    // step must start between the two checks.
    RunSeconds(0.4);
    EXPECT_EQ(panel->currentStep, nullptr);
    RunSeconds(0.2);
    EXPECT_EQ(panel->currentStep, made[0]);
    EXPECT_TRUE(made[0]->GetGameObject().ActiveSelf());
    EXPECT_FALSE(made[1]->GetGameObject().ActiveSelf());
    // The hand's position is relative to the panel and the hole's centre is relative to the
    // canvas, so both are turned into world points before they are compared.
    const Vec2 handAt = Rect(hand)->WorldMatrix().Apply({0, 0});
    const Vec2 holeAt = canvas->GetRectTransform().WorldMatrix().Apply(controller->Center());
    EXPECT_NEAR(handAt.x, holeAt.x, 0.01f);
    EXPECT_NEAR(handAt.y, holeAt.y, 0.01f);

    panel->NextStep("wheel");  // not this step's event
    EXPECT_EQ(panel->currentStep, made[0]);
    // The matching event ends the first step and queues the second, which waits out its own 0.5
    // second delay. Until then the controller has no target.
    panel->NextStep("water");
    EXPECT_EQ(controller->target, nullptr) << "the hole goes while the next step waits";
    RunSeconds(0.6);
    EXPECT_EQ(panel->currentStep, made[1]);
    // The last step has no successor, so its event raises onFinshGuide instead. The count of
    // exactly 1 also shows that the earlier events did not raise it.
    panel->NextStep("wheel");
    EXPECT_EQ(finished, 1);
}

TEST_F(GuideTest, AStepOutsideTheListStartsNothingAndLeavesThePanelBusy) {
    auto panelObject = Child("NoviceGuidePanel", {0, 0}, {720, 1280});
    auto stepObject = Child("step", {0, 0}, {10, 10}, panelObject.get());
    stepObject->AddComponent<Step>()->EventName = "water";
    auto panel = panelObject->AddComponent<NoviceGuidePanel>();
    app.RunFrames(1);
    // The list holds one step, so index 5 names none. The call still marks the panel as starting a
    // step, which is why the valid ExcuteStep(0) after it is ignored and the step's object stays
    // inactive.
    panel->ExcuteStep(5);
    panel->ExcuteStep(0);
    RunSeconds(1);
    EXPECT_EQ(panel->currentStep, nullptr);
    EXPECT_FALSE(stepObject->ActiveSelf());
}

TEST_F(GuideTest, AStepDestroyedWhileItWaitsToStartIsNotStarted) {
    auto panelObject = Child("NoviceGuidePanel", {0, 0}, {720, 1280});
    auto stepObject = Child("step", {0, 0}, {10, 10}, panelObject.get());
    auto step = stepObject->AddComponent<Step>();
    step->target = Rect(button);
    step->delayTime = 0.5f;
    auto panel = panelObject->AddComponent<NoviceGuidePanel>();
    panel->guideController = controller;
    app.RunFrames(1);
    panel->ExcuteStep(0);
    // The step is destroyed during its 0.5 second delay. The handles held here keep the C++
    // objects alive, so the panel can't rely on the pointer having expired to notice that the step
    // is gone.
    engine::Destroy(stepObject.get());
    RunSeconds(1);
    EXPECT_EQ(panel->currentStep, nullptr);
    EXPECT_EQ(controller->target, nullptr);
}

// Built without the fixture, which would supply both materials. The expected error is registered
// before the frame that logs it.
TEST(GuideControllerSetUp, RefusesToStartWithoutItsMaterials) {
    engine::Application app;
    engine::test::ExpectLog(engine::LogType::Error, "材质未赋值!");
    auto object = engine::GameObject::Create("mask");
    object->AddComponent<engine::RectTransform>();
    object->AddComponent<engine::Image>();
    auto controller = object->AddComponent<GuideController>();
    app.RunFrames(1);
    EXPECT_FALSE(controller->Ready());
}

}  // namespace
