// Sprite touch input through the real pointer state: presses injected as the platform would
// deliver them, a 2D camera at 100 pixels a unit, and two sprites side by side.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/game/InputUtil.h"
#include "client/game/SpriteLayerInputManager.h"
#include "client/game/SpriteTouch.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/Camera2D.h"
#include "engine/input/HitArea2D.h"
#include "engine/input/PointerInput.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiComponentTypes.h"

namespace {

using engine::PointerEvent;
using engine::Vec2;
using Kind = engine::PointerEvent::Kind;

// Hears the layer manager's messages on a sprite.
class MessageLog : public engine::Behaviour, public SpriteTouchReceiver {
public:
    // All sprites of a test share one vector, so the entries keep the order of messages across
    // sprites. Sprite() sets it right after AddComponent; Add() dereferences it unchecked, so it
    // must be set before a message arrives.
    std::shared_ptr<std::vector<std::string>> log;
    void OnDown(const SpriteLayerInputManager::TouchEvent&) override { Add("OnDown"); }
    void OnUp(const SpriteLayerInputManager::TouchEvent&) override { Add("OnUp"); }
    void OnClick(const SpriteLayerInputManager::TouchEvent&) override { Add("OnClick"); }
    void OnClickNone(const SpriteLayerInputManager::TouchEvent&) override { Add("OnClickNone"); }

private:
    void Add(const std::string& what) { log->push_back(GetGameObject().Name() + ":" + what); }
};

class SpriteTouchTest : public ::testing::Test {
protected:
    // The UI system goes in first because Mouse() and Finger() reach the pointer input through
    // UISystem::Current(). The log member is already built by its initializer when Sprite() hands
    // it out here, and the closing frame runs the new objects once before a test presses.
    SpriteTouchTest() {
        engine::UISystemOptions options;
        options.renderer = engine::RendererOptions{engine::RenderMode::Headless, 720, 1280};
        engine::UISystem::Install(app, options);
        auto camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera2D>();
        // Half the view height in units: 1280 pixels / (2 * 6.4) gives the 100 pixels a unit that
        // Screen() counts on. Change this or the window size and Screen() has to change too.
        camera->orthographicSize = 6.4f;
        a = Sprite("A", {-2, 0});
        b = Sprite("B", {2, 0});
        app.RunFrames(1);
    }

    std::shared_ptr<engine::GameObject> Sprite(const std::string& name, Vec2 at) {
        auto object = engine::GameObject::Create(name);
        object->GetTransform().SetLocalPosition({at.x, at.y, 0});
        object->AddComponent<engine::SpriteRenderer>();
        // With 2 by 2 boxes, A spans x -3 to -1 and B spans 1 to 3, leaving a gap between them. A
        // press at (0, 4) therefore misses both, and (-2, 0.2) is still on A.
        object->AddComponent<engine::BoxHitArea2D>()->size = {2, 2};
        object->AddComponent<MessageLog>()->log = log;
        return object;
    }

    // Screen pixels of a world point (the camera sits at the origin).
    static Vec2 Screen(Vec2 world) { return {360 + world.x * 100, 640 - world.y * 100}; }

    // Only injects the event; a frame has to run afterwards for the game to react to it.
    void Mouse(Kind kind, Vec2 world) {
        engine::UISystem::Current()->Input().Inject(PointerEvent::Mouse(kind, Screen(world)));
    }
    void Finger(Kind kind, int id, Vec2 world) {
        engine::UISystem::Current()->Input().Inject(PointerEvent::Finger(kind, id, Screen(world)));
    }

    // Press at `from`, hold for `seconds` (frames of 1/60 s), release at `to`.
    void Press(Vec2 from, Vec2 to, double seconds) {
        Mouse(Kind::MouseDown, from);
        // The press gets a frame of its own, so it is seen before the hold and the release.
        app.RunFrames(1);
        // Rounds the hold to whole frames and takes off the one just run: 0.4 s is 24 frames, so
        // 23 remain; 0.6 s is 36, so 35 remain. The hold must round to at least one frame, or the
        // count turns negative.
        app.RunFrames(static_cast<int>(seconds * 60 + 0.5) - 1);
        // Move and release share one frame, so the pointer is at `to` when it comes up and no
        // frame shows it dragging there.
        Mouse(Kind::MouseMove, to);
        Mouse(Kind::MouseUp, to);
        app.RunFrames(1);
    }

    // Empties the vector in place instead of replacing it, because the sprites hold the same
    // pointer and would go on writing to the old one.
    std::vector<std::string> Take() {
        auto taken = *log;
        log->clear();
        return taken;
    }

    // Declared first and so destroyed last: the handles below are released while the application
    // still exists.
    engine::Application app;
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<engine::GameObject> a;
    std::shared_ptr<engine::GameObject> b;
};

TEST_F(SpriteTouchTest, TheLayerManagerSendsItsMessagesToThePressedAndThePointedSprites) {
    // The fixture has no layer manager; each test that wants one adds it.
    engine::GameObject::Create("Input")->AddComponent<SpriteLayerInputManager>();
    struct Case {
        Vec2 from, to;
        double seconds;
        std::vector<std::string> messages;
    };
    // A 0.2 unit drift (20 pixels) within 0.4 s is still a click, and it comes before the up;
    // holding for 0.6 s drops the click. Released over B, the up goes first to the sprite under
    // the pointer and then to the pressed one, with no click even though 0.2 s is short enough.
    const std::vector<Case> cases = {
        {{-2, 0}, {-2, 0.2f}, 0.4, {"A:OnDown", "A:OnClick", "A:OnUp"}},
        {{-2, 0}, {-2, 0}, 0.6, {"A:OnDown", "A:OnUp"}},
        {{-2, 0}, {2, 0}, 0.2, {"A:OnDown", "B:OnUp", "A:OnUp"}},
        {{0, 4}, {0, 4}, 0.2, {}},  // nothing pressed, nothing under the pointer: no receiver
    };
    for (const auto& c : cases) {
        Press(c.from, c.to, c.seconds);
        // Comparing the whole list checks the order and that nothing extra was sent. Take() also
        // clears the log for the next case.
        EXPECT_EQ(Take(), c.messages) << c.from.x << "," << c.from.y << " for " << c.seconds << " s";
    }
}

TEST_F(SpriteTouchTest, TheLayerManagersCallbacksTakeTheEventsInstead) {
    auto manager = engine::GameObject::Create("Input")->AddComponent<SpriteLayerInputManager>();
    std::vector<std::string> calls;
    manager->OnDown = [&](const SpriteLayerInputManager::TouchEvent&) { calls.push_back("down"); };
    manager->OnUp = [&](const SpriteLayerInputManager::TouchEvent&) { calls.push_back("up"); };
    manager->OnClick = [&](const SpriteLayerInputManager::TouchEvent&) { calls.push_back("click"); };
    // The event's pressObject is a weak reference. Recording a different word when it still points
    // to something makes the comparison below fail if a click on nothing carries a sprite.
    manager->OnClickNone = [&](const SpriteLayerInputManager::TouchEvent& e) {
        calls.push_back(e.pressObject.expired() ? "click-none" : "click-none-with-object");
    };
    Press({0, 4}, {0, 4}, 0.3);  // empty space: a click on nothing, and no down
    // The up callback runs even when nothing was pressed or hit, whereas in the message test the
    // same press leaves no trace because no sprite can receive it.
    EXPECT_EQ(calls, (std::vector<std::string>{"click-none", "up"}));
    calls.clear();
    Press({2, 0}, {2, 0}, 0.3);
    EXPECT_EQ(calls, (std::vector<std::string>{"down", "click", "up"}));
    EXPECT_TRUE(Take().empty()) << "callbacks replace the messages";

    // Two fingers down: the frame is ignored entirely.
    calls.clear();
    Finger(Kind::FingerDown, 1, {-2, 0});
    Finger(Kind::FingerDown, 2, {2, 0});
    // Three frames give a down ample time to show, so the empty list means it was held back and
    // not merely late.
    app.RunFrames(3);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SpriteTouchTest, ASpriteClicksWhenPressedAndReleasedOnItWithinHalfASecond) {
    // SpriteTouch works on its own sprite without a layer manager, so none is created here.
    auto touch = a->AddComponent<SpriteTouch>();
    std::vector<std::string> events;
    touch->onDown.Add([&] { events.push_back("down"); });
    touch->onClick.Add([&] { events.push_back("click"); });
    touch->onUp.Add([&] { events.push_back("up"); });
    app.RunFrames(1);
    struct Case {
        Vec2 from, to;
        double seconds;
        std::vector<std::string> events;
    };
    // The up belongs to the sprite that was pressed: A still hears it when the pointer is released
    // over B, but without a click. In the last case the press starts on B, so A hears nothing
    // although the release is over it. This differs from the layer manager, which also tells the
    // sprite under the release.
    const std::vector<Case> cases = {
        {{-2, 0}, {-2, 0}, 0.4, {"down", "click", "up"}},
        {{-2, 0}, {-2, 0}, 0.6, {"down", "up"}},
        {{-2, 0}, {2, 0}, 0.2, {"down", "up"}},
        {{2, 0}, {-2, 0}, 0.2, {}},
    };
    for (const auto& c : cases) {
        events.clear();
        Press(c.from, c.to, c.seconds);
        EXPECT_EQ(events, c.events) << c.from.x << " to " << c.to.x << " in " << c.seconds << " s";
    }
}

TEST_F(SpriteTouchTest, PressesOnThePageUiDoNotReachTheSprites) {
    auto touch = a->AddComponent<SpriteTouch>();
    int downs = 0;
    touch->onDown.Add([&] { ++downs; });
    auto canvasObject = engine::GameObject::Create("Canvas");
    canvasObject->AddComponent<engine::RectTransform>();
    canvasObject->AddComponent<engine::Canvas>();
    canvasObject->AddComponent<engine::CanvasScaler>();
    canvasObject->AddComponent<engine::GraphicRaycaster>();
    auto panel = engine::GameObject::Create("Panel", *canvasObject);
    panel->AddComponent<engine::RectTransform>()->SetSizeDelta({2000, 2000});  // covers the screen
    panel->AddComponent<engine::Image>();
    app.RunFrames(1);
    Press({-2, 0}, {-2, 0}, 0.2);
    EXPECT_EQ(downs, 0);
    // The same press now counts, which shows that the position does hit the sprite and that the UI
    // check alone kept it out before.
    touch->checkOnUGUI = false;
    Press({-2, 0}, {-2, 0}, 0.2);
    EXPECT_EQ(downs, 1);
    // Read after the release: false although the panel still covers the point.
    EXPECT_FALSE(InputUtil::isOnUI());
}

}  // namespace
