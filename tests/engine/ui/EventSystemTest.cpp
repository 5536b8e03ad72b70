/*
 * Checks that pointer, touch and typed input reaches the right UI object and has the right effect
 * there, from raycasts and masks to clicks, drags, toggles and text entry. Events are injected, or
 * pushed through SDL in the windowed fixture, and take effect when a frame runs, so the tests
 * alternate between the two. Raycasts answer from the last frame drawn, which is why a frame also
 * runs after a scene change and before the next hit check.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Destroy.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UIFixture.h"

namespace engine {
namespace {

class EventSystemTest : public test::UIFixture {
protected:
    // Takes a screen point in pixels with y down and gives null when no target is there. Canvas
    // positions count from the centre with y up, so canvas {0, 300} is screen {360, 340} on this
    // 720x1280 screen.
    GameObject* Top(Vec2 p) { return ui->Events().RaycastTop(p); }
};

TEST_F(EventSystemTest, TopmostTargetWinsByLayerThenDrawingOrderAndBlockersCanBeSeeThrough) {
    auto popup = MakeCanvas("Canvas_Popup", "Popup");
    auto base = MakeCanvas("Canvas_Default", "Default");  // enabled later but drawn below
    auto back = MakeImage("Back", *base, {0, 0}, {400, 400});
    auto front = MakeImage("Front", *base, {0, 0}, {200, 200});
    auto dialog = MakeImage("Dialog", *popup, {0, 300}, {300, 100});
    app.RunFrames(1);
    Vec2 centre{360, 640};
    EXPECT_EQ(Top(centre), &front->GetGameObject());  // the later sibling is on top
    EXPECT_EQ(Top({360, 640 - 300}), &dialog->GetGameObject());
    // 150 to the right of the centre is outside Front, which reaches 100, but still inside Back,
    // which reaches 200.
    EXPECT_EQ(Top({360 + 150, 640}), &back->GetGameObject());
    EXPECT_EQ(Top({10, 10}), nullptr);

    front->raycastTarget = false;
    app.RunFrames(1);
    EXPECT_EQ(Top(centre), &back->GetGameObject());

    auto cover = MakeImage("Cover", *popup, {0, 0}, {720, 1280});
    app.RunFrames(1);
    EXPECT_EQ(Top(centre), &cover->GetGameObject());
    // The group sits on the popup's canvas and covers everything below it, so Cover is still drawn
    // but lets the hit through. Back is hit because Front stopped being a target above.
    auto group = popup->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    app.RunFrames(1);
    EXPECT_EQ(Top(centre), &back->GetGameObject());
}

// Each frame writes its raycast targets over the last frame's in place; what is hit must
// follow what the frame drew as targets go, come and change places.
TEST_F(EventSystemTest, HitsFollowTheTargetsOfTheLastFrameAsTheyGoAndCome) {
    auto canvas = MakeCanvas("Canvas");
    auto left = MakeImage("Left", *canvas, {-200, 0}, {100, 100});
    auto middle = MakeImage("Middle", *canvas, {0, 0}, {100, 100});
    auto right = MakeImage("Right", *canvas, {200, 0}, {100, 100});
    const Vec2 atLeft{160, 640}, atMiddle{360, 640}, atRight{560, 640};
    // The second frame makes the list of targets be rewritten once with nothing changed, and the
    // count must still be three.
    app.RunFrames(2);
    EXPECT_EQ(ui->DrawnGraphics().size(), 3u);
    EXPECT_EQ(Top(atMiddle), &middle->GetGameObject());

    Destroy(&middle->GetGameObject());
    // Drops the test's own reference, so that it does not keep the destroyed image's component
    // alive.
    middle.reset();
    app.RunFrames(1);
    EXPECT_EQ(ui->DrawnGraphics().size(), 2u);
    EXPECT_EQ(Top(atMiddle), nullptr);
    EXPECT_EQ(Top(atRight), &right->GetGameObject());  // now where the middle one was listed

    auto newcomer = MakeImage("Newcomer", *canvas, {0, 0}, {100, 100});
    app.RunFrames(1);
    EXPECT_EQ(Top(atMiddle), &newcomer->GetGameObject());
    EXPECT_EQ(Top(atLeft), &left->GetGameObject());

    // With nothing drawn, targets left from the frame before must not be hit any more.
    canvas->SetActive(false);
    app.RunFrames(1);
    EXPECT_TRUE(ui->DrawnGraphics().empty());
    EXPECT_EQ(Top(atLeft), nullptr);
}

TEST_F(EventSystemTest, MasksClipHitsToTheirRectangle) {
    auto canvas = MakeCanvas("Canvas");
    auto window = MakeRect("Window", *canvas, {0, 0}, {100, 100});
    window->AddComponent<RectMask2D>();
    auto inside = MakeImage("Long", *window, {0, 0}, {600, 50});
    app.RunFrames(1);
    EXPECT_EQ(Top({360, 640}), &inside->GetGameObject());
    // The image spans x from 60 to 660 but the window only 310 to 410, so 560 is on the image and
    // clipped away.
    EXPECT_EQ(Top({360 + 200, 640}), nullptr);  // on the image, outside the mask
}

TEST_F(EventSystemTest, ClickGoesToTheButtonOnlyWhenPressedAndReleasedOnItWhileInteractable) {
    auto canvas = MakeCanvas("Canvas");
    auto button = MakeButton("Ok", *canvas, {0, 0}, {200, 100});
    auto label = MakeRect("Label", button->GetGameObject(), {0, 0}, {200, 100});
    // The label covers the whole button; as it is no raycast target, the hit lands on the button
    // itself.
    label->AddComponent<Text>()->raycastTarget = false;
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    app.RunFrames(1);

    Tap({360, 640});
    EXPECT_EQ(clicks, 1);

    // Pressed on the button, released off it: no click.
    Input().Inject(PointerEvent::Mouse(PointerEvent::Kind::MouseDown, {360, 640}));
    app.RunFrames(1);
    Input().Inject(PointerEvent::Mouse(PointerEvent::Kind::MouseUp, {10, 10}));
    app.RunFrames(1);
    EXPECT_EQ(clicks, 1);

    button->SetInteractable(false);
    Tap({360, 640});
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(true);
    // The button's own flag is on again here, so it is the group on its canvas that blocks the
    // next tap. Switching the group back on must restore clicking.
    auto group = canvas->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap({360, 640});
    EXPECT_EQ(clicks, 1);
    group->interactable = true;
    Tap({360, 640});
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(ui->Events().IsPointerOverGameObject());
}

TEST_F(EventSystemTest, AButtonWhoseHandlerDestroysItsPageFinishesTheClick) {
    auto canvas = MakeCanvas("Canvas");
    auto page = MakeRect("Page", *canvas, {0, 0}, {720, 1280});
    auto button = MakeButton("Close", *page, {0, 0}, {200, 100});
    std::weak_ptr<GameObject> pageAlive = page;
    int calls = 0;
    // The listener holds the page weakly, because a shared pointer stored in a button on that page
    // would keep the page alive through its own child.
    button->onClick.Add([&calls, weak = std::weak_ptr<GameObject>(page)] {
        ++calls;
        if (auto p = weak.lock()) Destroy(p.get());
    });
    button->onClick.Add([&calls] { ++calls; });  // the second listener still runs
    // Without these resets the test's own references would keep the page and the button alive
    // through the click, and the case under test would not arise.
    page.reset();
    button.reset();
    app.RunFrames(1);
    Tap({360, 640});
    EXPECT_EQ(calls, 2);
    app.RunFrames(2);
    EXPECT_EQ(Top({360, 640}), nullptr);
}

TEST_F(EventSystemTest, DragPastTheThresholdScrollsAndCancelsTheClick) {
    auto canvas = MakeCanvas("Canvas");
    auto view = MakeImage("View", *canvas, {0, 0}, {400, 400});
    view->GetGameObject().AddComponent<RectMask2D>();
    auto content = MakeRect("Content", view->GetGameObject(), {0, 0}, {400, 1200});
    auto* contentRect = dynamic_cast<RectTransform*>(&content->GetTransform());
    // Pivot and anchors at the top edge make the anchored y the distance scrolled: 0 shows the
    // top, and the end is at 1200 - 400 = 800.
    contentRect->SetPivot({0.5f, 1});
    contentRect->SetAnchors({0.5f, 1}, {0.5f, 1});
    auto item = MakeButton("Item", *content, {0, -100}, {300, 80});
    int clicks = 0;
    item->onClick.Add([&] { ++clicks; });
    auto scroll = view->GetGameObject().AddComponent<ScrollRect>();
    scroll->content = std::static_pointer_cast<RectTransform>(contentRect->SharedFromThis<Component>());
    scroll->horizontal = false;
    app.RunFrames(1);

    // Drag up by 300 pixels over a few frames: the content follows.
    Input().Inject(PointerEvent::Mouse(PointerEvent::Kind::MouseDown, {360, 600}));
    app.RunFrames(1);
    // Six moves of 50 pixels, each in a frame of its own. The first one starts the drag, so the
    // content follows the other five, which makes the 250 expected below.
    for (int i = 1; i <= 6; ++i) {
        Input().Inject(PointerEvent::Mouse(PointerEvent::Kind::MouseMove, {360, 600.0f - 50 * i}));
        app.RunFrames(1);
    }
    Input().Inject(PointerEvent::Mouse(PointerEvent::Kind::MouseUp, {360, 300}));
    app.RunFrames(1);
    EXPECT_EQ(clicks, 0);
    // The drag starts where it passed the threshold (250 of the 300 pixels); inertia adds to it.
    float released = contentRect->AnchoredPosition().y;
    EXPECT_GE(released, 250.0f);
    // Long enough for the inertia to run out: the velocity must reach exactly zero, with the
    // content further on than at release but not past the end at 800, give or take half a unit.
    app.RunFrames(180);
    EXPECT_EQ(scroll->Velocity().y, 0.0f);
    EXPECT_GT(contentRect->AnchoredPosition().y, released);
    EXPECT_LE(contentRect->AnchoredPosition().y, 800.5f);

    // Back to the top edge, so that the next drag pulls beyond it at once.
    contentRect->SetAnchoredPosition({0, 0});
    app.RunFrames(1);

    // Flung past the top edge: the elastic pull brings it back to the edge.
    Input().Inject(PointerEvent::Mouse(PointerEvent::Kind::MouseDown, {360, 600}));
    app.RunFrames(1);
    Input().Inject(PointerEvent::Mouse(PointerEvent::Kind::MouseMove, {360, 620}));
    app.RunFrames(1);
    // The short move before this one starts the drag, which leaves these 280 pixels to pull the
    // content down. A single long move would be used up by passing the threshold.
    Input().Inject(PointerEvent::Mouse(PointerEvent::Kind::MouseMove, {360, 900}));
    app.RunFrames(1);
    Input().Inject(PointerEvent::Mouse(PointerEvent::Kind::MouseUp, {360, 900}));
    app.RunFrames(1);
    // Below zero means that the content's top hangs below the top of the view.
    EXPECT_LT(contentRect->AnchoredPosition().y, 0);
    app.RunFrames(120);
    EXPECT_NEAR(contentRect->AnchoredPosition().y, 0, 0.5f);
}

TEST_F(EventSystemTest, EachFingerPressesAndClicksOnItsOwn) {
    auto canvas = MakeCanvas("Canvas");
    auto left = MakeButton("Left", *canvas, {-200, 0}, {200, 200});
    auto right = MakeButton("Right", *canvas, {200, 0}, {200, 200});
    int leftClicks = 0, rightClicks = 0;
    left->onClick.Add([&] { ++leftClicks; });
    right->onClick.Add([&] { ++rightClicks; });
    app.RunFrames(1);
    using Kind = PointerEvent::Kind;
    // The ids 1 and 2 keep the fingers apart; the points are the centres of the two buttons, 360 -
    // 200 and 360 + 200.
    Input().Inject(PointerEvent::Finger(Kind::FingerDown, 1, {160, 640}));
    Input().Inject(PointerEvent::Finger(Kind::FingerDown, 2, {560, 640}));
    app.RunFrames(1);
    EXPECT_EQ(Input().TouchCount(), 2);
    EXPECT_TRUE(ui->Events().IsPointerOverGameObject(1));
    EXPECT_TRUE(left->IsPressed());
    EXPECT_TRUE(right->IsPressed());
    // The second finger slides off its button before lifting: only the first one clicks.
    Input().Inject(PointerEvent::Finger(Kind::FingerMove, 2, {700, 100}));
    // Finger 1 lifts in the same frame in which finger 2 moves, so neither event may disturb the
    // other finger's press.
    Input().Inject(PointerEvent::Finger(Kind::FingerUp, 1, {160, 640}));
    app.RunFrames(1);
    Input().Inject(PointerEvent::Finger(Kind::FingerUp, 2, {700, 100}));
    app.RunFrames(1);
    EXPECT_EQ(leftClicks, 1);
    EXPECT_EQ(rightClicks, 0);
    app.RunFrames(1);
    EXPECT_EQ(Input().TouchCount(), 0);
    EXPECT_FALSE(ui->Events().IsPointerOverGameObject(1));
}

TEST_F(EventSystemTest, TogglesInAGroupStayExclusive) {
    auto canvas = MakeCanvas("Canvas");
    auto groupObject = MakeRect("Tabs", *canvas, {0, 0}, {720, 100});
    auto group = groupObject->AddComponent<ToggleGroup>();
    std::vector<std::shared_ptr<Toggle>> toggles;
    for (int i = 0; i < 3; ++i) {
        auto image = MakeImage("Tab" + std::to_string(i), *groupObject, {-200.0f + 200 * i, 0}, {150, 80});
        auto toggle = image->GetGameObject().AddComponent<Toggle>();
        toggle->SetGroup(group.get());
        toggles.push_back(toggle);
    }
    toggles[0]->SetIsOn(true);
    std::vector<std::pair<int, bool>> changes;
    // The listeners are added after the first tab is switched on, so the list holds only what the
    // taps cause.
    for (int i = 0; i < 3; ++i) toggles[i]->onValueChanged.Add([&, i](bool on) { changes.emplace_back(i, on); });
    app.RunFrames(1);

    Tap({360 + 200, 640});
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_TRUE(toggles[2]->IsOn());
    // The order matters: the tab that goes off reports before the one that comes on.
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, false}, {2, true}}));
    Tap({360 + 200, 640});  // the only one on cannot switch off
    EXPECT_TRUE(toggles[2]->IsOn());
}

TEST_F(EventSystemTest, InputFieldTakesTypedChineseUpToItsLimit) {
    auto canvas = MakeCanvas("Canvas");
    auto box = MakeImage("Invite", *canvas, {0, 0}, {400, 80});
    auto field = box->GetGameObject().AddComponent<InputField>();
    auto label = MakeRect("Text", box->GetGameObject(), {0, 0}, {380, 60})->AddComponent<Text>();
    // Neither text is a raycast target, so a tap on them reaches the box that holds the field.
    label->raycastTarget = false;
    auto hint = MakeRect("Placeholder", box->GetGameObject(), {0, 0}, {380, 60})->AddComponent<Text>();
    hint->SetText("请输入邀请码");
    hint->raycastTarget = false;
    field->textComponent = label;
    field->placeholder = hint;
    field->characterLimit = 4;
    std::string ended;
    field->onEndEdit.Add([&](const std::string& text) { ended = text; });
    app.RunFrames(1);
    EXPECT_TRUE(hint->Enabled());

    Tap({360, 640});
    ASSERT_TRUE(field->IsFocused());
    EXPECT_TRUE(Input().TextInputActive());
    Input().Inject(PointerEvent::Typed(PointerEvent::Kind::Composition, "ni"));
    app.RunFrames(1);
    EXPECT_EQ(label->GetText(), "ni");  // the IME's text in progress shows
    // The limit counts characters, not bytes: the five characters take nine bytes in UTF-8, and
    // the first four are kept. The committed text also replaces the composition, as no "ni"
    // remains.
    Input().Inject(PointerEvent::Typed(PointerEvent::Kind::Text, "你好abc"));
    app.RunFrames(1);
    EXPECT_EQ(field->GetText(), "你好ab");
    EXPECT_EQ(label->GetText(), "你好ab");
    EXPECT_FALSE(hint->Enabled());
    Input().Inject(PointerEvent::Key(EditKey::Backspace));
    app.RunFrames(1);
    EXPECT_EQ(field->GetText(), "你好a");
    Input().Inject(PointerEvent::Key(EditKey::Enter));
    app.RunFrames(1);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, "你好a");
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A window on SDL's dummy driver: real SDL mouse events go through the platform-events
// phase to the button under them.
class WindowedEvents : public test::UIFixture {
protected:
    // UseDummyVideo runs while the base class's arguments are evaluated, so the driver is chosen
    // before the window is made. Its result is the width.
    WindowedEvents() : UIFixture(test::UseDummyVideo(720), 1280, RenderMode::Windowed) {}
};

TEST_F(WindowedEvents, SdlMouseEventsClickTheButtonUnderThem) {
    auto canvas = MakeCanvas("Canvas");
    auto button = MakeButton("Big", *canvas, {0, 0}, {720, 1280});
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    app.RunFrames(1);
    // The actual size is read back, and the button fills the whole canvas, so the middle of the
    // window is on it whatever size the window got.
    Vec2 screen = ui->ScreenSize();
    auto push = [&](Uint32 type) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<int>(screen.x / 2);
        event.button.y = static_cast<int>(screen.y / 2);
        event.button.windowID = ui->GetRenderer().WindowId();
        // SDL copies the event into its queue, so the local one may go out of scope before the
        // frame that reads it.
        SDL_PushEvent(&event);
    };
    push(SDL_MOUSEBUTTONDOWN);
    app.RunFrames(1);
    push(SDL_MOUSEBUTTONUP);
    app.RunFrames(1);
    EXPECT_EQ(clicks, 1);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    app.RunFrames(1);
    EXPECT_TRUE(app.IsQuitRequested());
}

}  // namespace
}  // namespace engine
