/*
 * Sends finger events through the real input path and checks when they become clicks on one
 * button. Events given to Input().Inject wait for the next app.RunFrames, so a RunFrames between
 * two of them decides whether they share a frame. The button adds to `clicks`, a total that runs
 * on through a whole test, so expected values build on the earlier parts.
 */
#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "tests/engine/ui/UIFixture.h"

namespace engine {
namespace {

using Kind = PointerEvent::Kind;

class TouchTap : public test::UIFixture {
protected:
    void SetUp() override {
        auto canvas = MakeCanvas("Canvas");
        // The canvas centre is screen (360, 640), so the button covers x 260 to 460 and y 540 to
        // 740.
        button = MakeButton("Ok", *canvas, {0, 0}, {200, 200});
        button->onClick.Add([this] { ++clicks; });
        m_Canvas = canvas;
        app.RunFrames(1);
    }

    std::shared_ptr<Button> button;
    int clicks = 0;

private:
    std::shared_ptr<GameObject> m_Canvas;
};

TEST_F(TouchTap, AFingerThatGoesDownAndUpBetweenTwoFramesStillClicks) {
    Input().Inject(PointerEvent::Finger(Kind::FingerDown, 7, {360, 640}));
    Input().Inject(PointerEvent::Finger(Kind::FingerUp, 7, {362, 641}));
    app.RunFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());

    // Down on the button and up far off it in the same frame is no tap on it.
    Input().Inject(PointerEvent::Finger(Kind::FingerDown, 8, {360, 640}));
    Input().Inject(PointerEvent::Finger(Kind::FingerUp, 8, {20, 20}));
    app.RunFrames(1);
    EXPECT_EQ(clicks, 1);
    // The lifted fingers must have left the touch list one frame after the lift.
    app.RunFrames(1);
    EXPECT_EQ(Input().TouchCount(), 0);
}

TEST_F(TouchTap, TwoFingersOnOneButtonClickItOnce) {
    // Both points, (330, 620) and (390, 660), lie on the button, so it is pressed by two fingers
    // at once.
    Input().Inject(PointerEvent::Finger(Kind::FingerDown, 1, {330, 620}));
    app.RunFrames(1);
    Input().Inject(PointerEvent::Finger(Kind::FingerDown, 2, {390, 660}));
    app.RunFrames(1);
    Input().Inject(PointerEvent::Finger(Kind::FingerUp, 1, {330, 620}));
    app.RunFrames(1);
    EXPECT_EQ(clicks, 1);  // the first lift clicks
    Input().Inject(PointerEvent::Finger(Kind::FingerUp, 2, {390, 660}));
    app.RunFrames(1);
    EXPECT_EQ(clicks, 1);

    // Both at once, lifted together: still one click; a later tap clicks again.
    Input().Inject(PointerEvent::Finger(Kind::FingerDown, 3, {330, 620}));
    Input().Inject(PointerEvent::Finger(Kind::FingerDown, 4, {390, 660}));
    app.RunFrames(1);
    Input().Inject(PointerEvent::Finger(Kind::FingerUp, 3, {330, 620}));
    Input().Inject(PointerEvent::Finger(Kind::FingerUp, 4, {390, 660}));
    app.RunFrames(1);
    EXPECT_EQ(clicks, 2);
    Input().Inject(PointerEvent::Finger(Kind::FingerDown, 5, {360, 640}));
    app.RunFrames(1);
    Input().Inject(PointerEvent::Finger(Kind::FingerUp, 5, {360, 640}));
    app.RunFrames(1);
    EXPECT_EQ(clicks, 3);
}

TEST_F(TouchTap, TwoQuickTapsOfTwoFingersAreADoubleTap) {
    int counted = 0;
    struct Counter : Behaviour, IPointerClickHandler {
        int* out = nullptr;
        // Keeps the latest count instead of adding up, so a later single tap brings it back to 1.
        void OnPointerClick(PointerEventData& event) override { *out = event.clickCount; }
    };
    button->GetGameObject().AddComponent<Counter>()->out = &counted;
    // The two taps use different finger ids, so a double tap must not depend on the same finger
    // coming back.
    for (int finger : {11, 12}) {
        Input().Inject(PointerEvent::Finger(Kind::FingerDown, finger, {360, 640}));
        app.RunFrames(1);
        Input().Inject(PointerEvent::Finger(Kind::FingerUp, finger, {360, 640}));
        app.RunFrames(1);
    }
    EXPECT_EQ(counted, 2);
    app.RunFrames(60);  // long after: a single tap again
    Input().Inject(PointerEvent::Finger(Kind::FingerDown, 13, {360, 640}));
    app.RunFrames(1);
    Input().Inject(PointerEvent::Finger(Kind::FingerUp, 13, {360, 640}));
    app.RunFrames(1);
    EXPECT_EQ(counted, 1);
}

}  // namespace
}  // namespace engine
