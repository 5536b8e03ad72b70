// A frame that would draw exactly what the screen shows is not drawn again; each kind of
// change draws the next frame, and the screen keeps showing the right picture meanwhile.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Services.h"
#include "engine/platform/SystemShell.h"
#include "engine/render/Sprite.h"
#include "engine/ui/InputField.h"
#include "tests/engine/ui/UIFixture.h"

namespace engine {
namespace {

class SteadyFrameTest : public test::UIFixture {
protected:
    SteadyFrameTest() {
        canvas = MakeCanvas("Canvas");
        image = MakeImage("Icon", *canvas, {0, 200}, {120, 120}, Color{0.2f, 0.6f, 0.3f, 1});
        image->sprite = Picture(0xFF40C020u);
        label = MakeRect("Label", *canvas, {0, 0}, {400, 60})->AddComponent<Text>();
        label->fontSize = 32;
        label->SetText("12");
        app.RunFrames(3);
    }

    Renderer& Screen() { return ui->GetRenderer(); }

    // Frames drawn over `frames` frames.
    long long DrawnOver(int frames) {
        long long before = Screen().FramesDrawn();
        app.RunFrames(frames);
        return Screen().FramesDrawn() - before;
    }

    // A picture of one colour, 48 pixels square.
    std::shared_ptr<Sprite> Picture(uint32_t argb) {
        SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 48, 48, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(pixels, nullptr, argb);
        auto sprite = Sprite::FromTexture(Screen().CreateTexture(pixels), "picture");
        SDL_FreeSurface(pixels);
        return sprite;
    }

    std::vector<uint32_t> Pixels() {
        SDL_Surface* surface = Screen().ReadPixels();
        const auto* first = static_cast<const uint32_t*>(surface->pixels);
        std::vector<uint32_t> pixels(first, first + surface->w * surface->h);
        SDL_FreeSurface(surface);
        return pixels;
    }

    std::shared_ptr<GameObject> canvas;
    std::shared_ptr<Image> image;
    std::shared_ptr<Text> label;
};

TEST_F(SteadyFrameTest, NothingChangedIsNotDrawnAndEveryKindOfChangeIs) {
    EXPECT_EQ(DrawnOver(5), 0);
    EXPECT_EQ(Screen().FramesUnchanged() >= 5, true);

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Change> changes = {
        {"a label's text", [&] { label->SetText("奖励 12 元"); }},
        {"a label's text of the same size", [&] { label->SetText("奖励 13 元"); }},
        // Made after the old one was let go, as a page swapping an icon does.
        {"a picture swapped",
         [&] {
             image->sprite.reset();
             image->sprite = Picture(0xFF2040C0u);
         }},
        {"a colour",
         [&] {
             image->color = Color{0.8f, 0.2f, 0.2f, 1};
         }},
        {"a place",
         [&] {
             image->GetRectTransform().SetAnchoredPosition({40, 200});
         }},
        {"an object hidden", [&] { image->GetGameObject().SetActive(false); }},
        {"an object shown", [&] { image->GetGameObject().SetActive(true); }},
        {"the screen's pixels lost", [&] { Screen().Invalidate(); }},
        {"the screen's size", [&] { Screen().SetScreenSize(360, 640); }},
    };
    for (const Change& change : changes) {
        change.make();
        EXPECT_EQ(DrawnOver(1), 1) << change.what << " is drawn";
        EXPECT_EQ(DrawnOver(3), 0) << "and then left as it is: " << change.what;
    }
}

TEST_F(SteadyFrameTest, TheScreenShowsTheLastChangeWhileFramesAreNotDrawn) {
    label->SetText("奖励 99 元");
    app.RunFrames(1);
    EXPECT_EQ(DrawnOver(3), 0);
    const std::vector<uint32_t> shown = Pixels();
    Screen().Invalidate();
    EXPECT_EQ(DrawnOver(1), 1);
    EXPECT_EQ(Pixels(), shown) << "the frames left undrawn were the picture on the screen";
}

TEST_F(SteadyFrameTest, AFocusedFieldsBlinkingCaretKeepsDrawing) {
    app.Services().Provide(std::make_shared<SystemShell>());
    auto box = MakeImage("Box", *canvas, {0, -200}, {400, 80});
    auto field = box->GetGameObject().AddComponent<InputField>();
    auto text = MakeRect("Text", box->GetGameObject(), {0, 0}, {380, 60})->AddComponent<Text>();
    text->fontSize = 32;
    field->textComponent = text;
    app.RunFrames(2);
    EXPECT_EQ(DrawnOver(30), 0) << "an unfocused field is still";
    field->ActivateInputField();
    // Two blinks a second at 60 frames a second: the caret shows and hides twice a second.
    EXPECT_GE(DrawnOver(60), 3);
    field->DeactivateInputField();
    app.RunFrames(1);
    EXPECT_EQ(DrawnOver(30), 0);
}

}  // namespace
}  // namespace engine
