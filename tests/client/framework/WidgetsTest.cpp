/*
 * Drives the UI widgets and their helpers on a running application and checks what a player would
 * see: clicks counted, texts, scale, sprites, hit areas and mesh sizes. The tests on the fixture
 * put objects under one canvas, then move time by running frames or by advancing the manual clock,
 * and read the components back. Widgets that start on activation are created inactive, so their
 * fields can be filled in first. The last test needs no application and checks the
 * change-detecting setters alone.
 */
#include <gtest/gtest.h>

#include "client/framework/AniText.h"
#include "client/framework/CircleImage.h"
#include "client/framework/FrameAnimation.h"
#include "client/framework/ScaleableButton.h"
#include "client/framework/SetPropertyUtilityExt.h"
#include "client/framework/UIReactiveExtensions.h"
#include "engine/core/Clock.h"
#include "engine/core/Destroy.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/client/framework/FrameworkFixture.h"

namespace client_test {
namespace {

class WidgetsTest : public FrameworkFixture {
protected:
    WidgetsTest() {
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        canvas->AddComponent<engine::GraphicRaycaster>();
    }
    // The active state is set before the components are added. With `active` false the caller can
    // fill in a component's fields and then start it with SetActive(true).
    std::shared_ptr<engine::GameObject> Child(const std::string& name, engine::Vec2 size, bool active = true) {
        auto object = engine::GameObject::Create(name, *canvas);
        object->SetActive(active);
        object->AddComponent<engine::RectTransform>()->SetSizeDelta(size);
        return object;
    }
    // Every sprite shares the renderer's white texture and differs only in its rect. Each call
    // returns a new object, so tests can tell sprites apart by pointer.
    std::shared_ptr<engine::Sprite> SpriteOf(int w, int h) {
        auto texture = engine::UISystem::Current()->GetRenderer().WhiteTexture();
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->texture = texture;
        sprite->rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
        return sprite;
    }
    // Moves the clock without running a frame.
    void AdvanceRealTime(double seconds) { app.ManualFrameClock()->Advance(seconds); }

    std::shared_ptr<engine::GameObject> canvas;
};

TEST_F(WidgetsTest, ClickGuardLetsOneClickThroughPerWindowOfRealTime) {
    auto object = Child("button", {100, 100});
    object->AddComponent<engine::Image>();
    auto button = object->AddComponent<engine::Button>();
    int clicks = 0;
    UIReactiveExtensions::AddButtonClickListenner(
        *button, [&] { ++clicks; }, *button, 1.0f);
    app.SetTimeScale(0);  // scaled time stands still: the guard measures real time
    button->Press();
    // With a window of 1 s, the press at 0 counts, the one at 0.3 is dropped and the one at 1.2
    // counts. The last comes only 0.9 s after the dropped press, so a dropped press must not
    // restart the window.
    AdvanceRealTime(0.3);
    button->Press();
    EXPECT_EQ(clicks, 1);
    AdvanceRealTime(0.9);
    button->Press();
    EXPECT_EQ(clicks, 2);
    // The listener ends with its component: an owner other than the button, destroyed.
    auto owner = Child("owner", {10, 10})->AddComponent<engine::Image>();
    int ownedClicks = 0;
    UIReactiveExtensions::AddButtonClickListenner(
        *button, [&] { ++ownedClicks; }, *owner, 1.0f);
    AdvanceRealTime(2);
    button->Press();
    EXPECT_EQ(ownedClicks, 1);
    // One frame runs after Destroy, before the next press checks that the listener is gone.
    engine::Destroy(&owner->GetGameObject());
    app.RunFrames(1);
    AdvanceRealTime(2);
    button->Press();
    EXPECT_EQ(ownedClicks, 1);
    // The button's own listener is still alive and took both later presses, each 2 s after the one
    // before: 2 + 2 = 4.
    EXPECT_EQ(clicks, 4);
}

TEST_F(WidgetsTest, TextBindingsFollowTheValueInEachForm) {
    engine::ReactiveProperty<int> value(7);
    auto plain = Child("plain", {100, 40})->AddComponent<engine::Text>();
    auto selected = Child("selected", {100, 40})->AddComponent<engine::Text>();
    auto formatted = Child("formatted", {100, 40})->AddComponent<engine::Text>();
    auto function = Child("function", {100, 40})->AddComponent<engine::Text>();
    auto a = UIReactiveExtensions::SubscribeToText(value, *plain);
    auto b =
        UIReactiveExtensions::SubscribeToText(value, *selected, [](const int& v) { return std::to_string(v * 2); });
    auto c = UIReactiveExtensions::SubscribeToText(value, *formatted, std::string("{0}g"));
    auto d = UIReactiveExtensions::SubscribeToTextFormat<int>(
        value, *function, [](const int& v) { return fmt::format("{:.2f}元", v / 100.0); });
    // The property already holds 7, so the first pass must show the right texts whether or not
    // assigning an equal value notifies anyone. The second pass needs a real update: 250 gives
    // "250", "500", "250g" and "2.50元".
    for (int v : {7, 250}) {
        value.SetValue(v);
        EXPECT_EQ(plain->GetText(), std::to_string(v));
        EXPECT_EQ(selected->GetText(), std::to_string(v * 2));
        EXPECT_EQ(formatted->GetText(), std::to_string(v) + "g");
        EXPECT_EQ(function->GetText(), fmt::format("{:.2f}元", v / 100.0));
    }
    // Disposing the subscription cuts the binding but leaves the text alone, so "250" stays
    // although the value is now 9.
    a.Dispose();
    value.SetValue(9);
    EXPECT_EQ(plain->GetText(), "250");
}

TEST_F(WidgetsTest, ScaleableButtonShrinksOnPressAndKeepsItWhenDisabledBeforeRelease) {
    auto object = Child("button", {200, 100});
    object->AddComponent<engine::Image>();
    auto button = object->AddComponent<engine::Button>();
    auto scaler = object->AddComponent<ScaleableButton>();
    engine::PointerEventData event;
    scaler->OnPointerDown(event);
    // Runs past the end of the shrink, with a limit of 100 frames. A shrink that never finishes
    // shows up in the scale check below.
    app.RunUntil([&] { return app.Frame().time > 0.3; }, 100);
    EXPECT_NEAR(object->GetTransform().LocalScale().x, 0.9f, 1e-4);

    // A release on a disabled button is ignored, so the scale stays at 0.9 even after 30 frames.
    // Only a release that comes once the button is enabled again starts the way back to 1.
    button->SetInteractable(false);
    scaler->OnPointerUp(event);
    app.RunFrames(30);
    EXPECT_NEAR(object->GetTransform().LocalScale().x, 0.9f, 1e-4);

    button->SetInteractable(true);
    scaler->OnPointerUp(event);
    app.RunFrames(3);
    // After three frames the scale has begun to grow; the full size is asked for only 30 frames
    // later.
    EXPECT_GT(object->GetTransform().LocalScale().x, 0.9f);
    app.RunFrames(30);
    EXPECT_NEAR(object->GetTransform().LocalScale().x, 1.0f, 1e-4);
}

TEST_F(WidgetsTest, FrameAnimationShowsEachSpriteThenHidesItsObject) {
    auto object = Child("effect", {64, 64}, false);
    auto image = object->AddComponent<engine::Image>();
    auto animation = object->AddComponent<FrameAnimation>();
    for (int i = 0; i < 10; ++i) animation->animationSprites.push_back(SpriteOf(8 + i, 8));
    object->SetActive(true);  // created: plays at once
    EXPECT_EQ(image->sprite, animation->animationSprites[0]);
    double start = app.Frame().time;
    ASSERT_TRUE(app.RunUntil([&] { return !object->ActiveSelf(); }, 200));
    // Ten sprites take 0.3 s, or 0.03 s each. The tolerance is one and a half frames at 60 per
    // second, 0.025 s, because the end can only be noticed on a frame.
    EXPECT_NEAR(app.Frame().time - start, 0.3, 1.5 / 60);
    EXPECT_EQ(image->sprite, animation->animationSprites[9]);

    // Playing with no sprites must neither fail nor bring the hidden object back.
    animation->animationSprites.clear();
    animation->PlayAnimation();
    EXPECT_FALSE(object->ActiveSelf());
}

TEST_F(WidgetsTest, AniTextCyclesItsTextsEveryInterval) {
    auto object = Child("loading", {200, 40}, false);
    auto text = object->AddComponent<engine::Text>();
    auto cycling = object->AddComponent<AniText>();
    cycling->descriptions = {"加载中", "加载中.", "加载中.."};
    object->SetActive(true);
    EXPECT_EQ(text->GetText(), "加载中");
    std::vector<std::string> seen;
    double start = app.Frame().time;
    while (app.Frame().time - start < 1.7) {
        app.RunFrames(1);
        // Stores a text only when it differs from the last one stored. Four entries in 1.7 s
        // therefore mean three changes, the third of them wrapping round to the first text; a
        // faster or slower cycle would give another count.
        if (seen.empty() || seen.back() != text->GetText()) seen.push_back(text->GetText());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"加载中", "加载中.", "加载中..", "加载中"}));
}

TEST_F(WidgetsTest, RingTakesPointsOnTheRingOnlyAndDiscTakesItsInside) {
    auto object = Child("thumb", {200, 200});
    auto ring = object->AddComponent<CircleImage>();
    ring->thickness = 30;
    ring->segements = 40;
    ring->SetOverrideSprite(SpriteOf(64, 64));
    app.RunFrames(1);  // builds the mesh, and with it the outlines
    ASSERT_EQ(ring->OutterVertices().size(), 40u);
    ASSERT_EQ(ring->InnerVertices().size(), 40u);
    engine::Vec2 centre = object->GetComponent<engine::RectTransform>()->LocalToScreenPoint({0, 0});
    struct Case {
        engine::Vec2 offset;  // canvas units from the centre, y up
        bool ring;
        bool disc;
    };
    // The rectangle is 200 wide, so the ring runs from radius 70 to 100. (50, 0) lies in the hole,
    // (85, 0) on the ring, (60, 60) at about 84.9 also on it, and (99, 99) at about 140 is outside
    // the circle though inside the rectangle.
    for (const Case& c : {Case{{0, 0}, false, true}, Case{{50, 0}, false, true}, Case{{85, 0}, true, true},
                          Case{{0, -85}, true, true}, Case{{60, 60}, true, true}, Case{{99, 99}, false, false}}) {
        engine::Vec2 screen = object->GetComponent<engine::RectTransform>()->LocalToScreenPoint(c.offset);
        ring->fill = false;
        // The outlines are built with the mesh, so each change of `fill` gets a frame before the
        // hit test.
        app.RunFrames(1);
        EXPECT_EQ(ring->IsRaycastLocationValid(screen), c.ring) << c.offset.x << "," << c.offset.y;
        ring->fill = true;
        app.RunFrames(1);
        EXPECT_EQ(ring->IsRaycastLocationValid(screen), c.disc) << c.offset.x << "," << c.offset.y;
    }
    (void)centre;
    // Without a sprite every point of the rectangle hits.
    ring->SetOverrideSprite(nullptr);
    EXPECT_TRUE(ring->IsRaycastLocationValid(centre));
}

TEST_F(WidgetsTest, CircleMeshFollowsFillAndThickness) {
    auto object = Child("thumb", {100, 100});
    auto circle = object->AddComponent<CircleImage>();
    circle->segements = 8;
    circle->thickness = 500;  // clamped to half the width
    app.RunFrames(1);
    EXPECT_EQ(circle->thickness, 50);
    engine::UIMesh mesh;
    struct Case {
        bool fill;
        float percent;
        std::size_t vertices;
        std::size_t triangles;
    };
    // Eight segments. The full ring has 8 outer and 8 inner points and two triangles per segment.
    // The half ring has 4 + 4 points, which leave three gaps, so 6 triangles. The disc adds one
    // centre point to its rim: 8 + 1 points and 8 triangles when full, 4 + 1 points and 3
    // triangles when half.
    for (const Case& c :
         {Case{false, 1, 16, 16}, Case{false, 0.5f, 8, 6}, Case{true, 1, 9, 8}, Case{true, 0.5f, 5, 3}}) {
        circle->fill = c.fill;
        circle->fillPercent = c.percent;
        // The same mesh goes into every call, so the counts also prove that earlier contents are
        // cleared first.
        circle->OnPopulateMesh(mesh, object->GetComponent<engine::RectTransform>()->Rect());
        EXPECT_EQ(mesh.vertices.size(), c.vertices) << c.fill << " " << c.percent;
        EXPECT_EQ(mesh.indices.size(), 3 * c.triangles) << c.fill << " " << c.percent;
    }
}

// The returned flag tells a caller whether the value changed. An equal colour, null over null and
// the same pointer again all count as no change, while a difference in alpha alone is a change.
TEST(SetPropertyUtilityExt, AssignsOnlyRealChanges) {
    engine::Color color{1, 0, 0, 1};
    EXPECT_FALSE(SetPropertyUtilityExt::SetColor(color, {1, 0, 0, 1}));
    EXPECT_TRUE(SetPropertyUtilityExt::SetColor(color, {1, 0, 0, 0.5f}));
    EXPECT_EQ(color.a, 0.5f);
    std::shared_ptr<engine::Sprite> current;
    auto sprite = std::make_shared<engine::Sprite>();
    EXPECT_FALSE(SetPropertyUtilityExt::SetClass(current, std::shared_ptr<engine::Sprite>()));
    EXPECT_TRUE(SetPropertyUtilityExt::SetClass(current, sprite));
    EXPECT_FALSE(SetPropertyUtilityExt::SetClass(current, sprite));
    EXPECT_EQ(current, sprite);
}

}  // namespace
}  // namespace client_test
