#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "engine/ui/InputField.h"
#include "tests/engine/ui/UIFixture.h"

namespace engine {

void PrintTo(const PixelRect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}

namespace {

// A 360x640 screen under a canvas made for 720x1280: one canvas unit is half a pixel.
class InputFieldIme : public test::UIFixture {
protected:
    explicit InputFieldIme(int width = 360, int height = 640, RenderMode mode = RenderMode::Offscreen)
        : UIFixture(width, height, mode) {}

    std::shared_ptr<InputField> MakeField(const std::string& name, GameObject& canvas, Vec2 position) {
        auto box = MakeImage(name, canvas, position, {400, 80});
        auto field = box->GetGameObject().AddComponent<InputField>();
        auto label = MakeRect("Text", box->GetGameObject(), {0, 0}, {380, 60})->AddComponent<Text>();
        label->raycastTarget = false;
        field->textComponent = label;
        return field;
    }

    std::optional<PixelRect> Asked() { return Input().TextInputRect(); }
};

TEST_F(InputFieldIme, TheCandidateWindowFollowsTheFocusedFieldOnTheScreen) {
    auto canvas = MakeCanvas("Canvas");
    auto invite = MakeField("Invite", *canvas, {100, 200});
    auto phone = MakeField("Phone", *canvas, {-100, -200});
    app.RunFrames(1);
    EXPECT_FALSE(Asked().has_value());

    // 400x80 units centred 100 right of and 200 above the centre, at half scale.
    Tap({230, 220});
    ASSERT_TRUE(invite->IsFocused());
    EXPECT_TRUE(Input().TextInputActive());
    EXPECT_EQ(Asked(), (PixelRect{130, 200, 200, 40}));

    // Focus moves to the other field: the rectangle is the new field's, and text input stays
    // on although the first field stopped it on its way out.
    Tap({130, 420});
    ASSERT_TRUE(phone->IsFocused());
    EXPECT_FALSE(invite->IsFocused());
    EXPECT_TRUE(Input().TextInputActive());
    EXPECT_EQ(Asked(), (PixelRect{30, 400, 200, 40}));

    // While it keeps the focus the field moves, then the window grows to the canvas's own
    // size (scale 1): the rectangle follows both.
    phone->GetGameObject().GetComponent<RectTransform>()->SetAnchoredPosition({-100, -300});
    app.RunFrames(1);
    EXPECT_EQ(Asked(), (PixelRect{30, 450, 200, 40}));
    ui->GetRenderer().SetScreenSize(720, 1280);
    app.RunFrames(2);  // laid out at the new size in the first, placed in the second
    ASSERT_TRUE(phone->IsFocused());
    EXPECT_EQ(Asked(), (PixelRect{60, 900, 400, 80}));

    Input().Inject(PointerEvent::Key(EditKey::Enter));
    app.RunFrames(1);
    EXPECT_FALSE(phone->IsFocused());
    EXPECT_FALSE(Input().TextInputActive());
    EXPECT_FALSE(Asked().has_value());
}

// A window on SDL's dummy driver: the rectangle reaches SDL with text input, in the window's
// own pixels.
class WindowedInputFieldIme : public InputFieldIme {
protected:
    WindowedInputFieldIme() : InputFieldIme(test::UseDummyVideo(360), 640, RenderMode::Windowed) {}
};

TEST_F(WindowedInputFieldIme, FocusStartsSdlTextInputWithTheFieldsRectangle) {
    auto canvas = MakeCanvas("Canvas");
    auto field = MakeField("Invite", *canvas, {0, 0});
    app.RunFrames(1);
    Vec2 screen = ui->ScreenSize();
    field->ActivateInputField();
    EXPECT_TRUE(SDL_IsTextInputActive());
    // 400x80 canvas units in the middle of the window, at the window's scale.
    float scale = std::min(screen.x / 720, screen.y / 1280);  // the whole reference area shows
    ASSERT_TRUE(Asked().has_value());
    EXPECT_NEAR(Asked()->w, 400 * scale, 1);
    EXPECT_NEAR(Asked()->h, 80 * scale, 1);
    EXPECT_NEAR(Asked()->x + Asked()->w / 2.0, screen.x / 2, 1);
    EXPECT_NEAR(Asked()->y + Asked()->h / 2.0, screen.y / 2, 1);
    field->DeactivateInputField();
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_FALSE(Asked().has_value());
}

}  // namespace
}  // namespace engine
