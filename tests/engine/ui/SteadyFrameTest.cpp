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
#include "engine/ui/LayoutGroup.h"
#include "tests/engine/ui/UIFixture.h"

namespace engine {
namespace {

// A canvas with one picture and one label, and helpers that measure how a counter moves over some
// frames. The tests depend on the page being settled before they begin to count.
class SteadyFrameTest : public test::UIFixture {
protected:
    SteadyFrameTest() {
        canvas = MakeCanvas("Canvas");
        image = MakeImage("Icon", *canvas, {0, 200}, {120, 120}, Color{0.2f, 0.6f, 0.3f, 1});
        image->sprite = Picture(0xFF40C020u);
        label = MakeRect("Label", *canvas, {0, 0}, {400, 60})->AddComponent<Text>();
        label->fontSize = 32;
        label->SetText("12");
        // Uses up the drawing that the setup itself causes; the first test expects no drawn frame
        // straight after this.
        app.RunFrames(3);
    }

    Renderer& Screen() { return ui->GetRenderer(); }

    // Frames drawn over `frames` frames.
    long long DrawnOver(int frames) {
        // The renderer's counter keeps running, so only the difference means anything: five still
        // frames give 0, and a change followed by three frames gives 1 if only the first of them
        // draws.
        long long before = Screen().FramesDrawn();
        app.RunFrames(frames);
        return Screen().FramesDrawn() - before;
    }

    // A picture of one colour, 48 pixels square.
    std::shared_ptr<Sprite> Picture(uint32_t argb) {
        SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 48, 48, 32, SDL_PIXELFORMAT_ARGB8888);
        // SDL_FillRect takes a value already in the surface's own format, which ARGB8888 makes the
        // same as the argument: 0xFF40C020 is opaque with red 0x40, green 0xC0 and blue 0x20.
        SDL_FillRect(pixels, nullptr, argb);
        auto sprite = Sprite::FromTexture(Screen().CreateTexture(pixels), "picture");
        SDL_FreeSurface(pixels);
        return sprite;
    }

    // Copies the picture out of the surface, so that the surface can be freed and two pictures
    // compared with ==.
    std::vector<uint32_t> Pixels() {
        SDL_Surface* surface = Screen().ReadPixels();
        const auto* first = static_cast<const uint32_t*>(surface->pixels);
        // Reads w * h values in one run, which relies on four bytes a pixel and on rows that
        // follow each other without padding.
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
    // The entries run in this order on the same objects and none is undone, so each starts from
    // what the earlier ones left: the object has to be hidden before showing it is a change. The
    // second text differs from the first by one digit, so a check of the label's size alone would
    // miss it.
    const std::vector<Change> changes = {
        {"a label's text", [&] { label->SetText("奖励 12 元"); }},
        {"a label's text of the same size", [&] { label->SetText("奖励 13 元"); }},
        // Made after the old one was let go, as a page swapping an icon does.
        {"a picture swapped",
         [&] {
             // Letting the old sprite go first allows the new one to land at the same address,
             // where comparing pointers alone would see no change.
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
    // The single frame must draw and the three after it must not, so a change that needs a second
    // frame to settle fails as surely as one that goes unnoticed.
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
    // Forces a real drawing of the unchanged page. Without it the second read would return the
    // very picture the first one did and prove nothing.
    Screen().Invalidate();
    EXPECT_EQ(DrawnOver(1), 1);
    EXPECT_EQ(Pixels(), shown) << "the frames left undrawn were the picture on the screen";
}

// A column of two wrapping labels, sized to its content.
class SteadyLayoutTest : public SteadyFrameTest {
protected:
    // The column's height of 10 is only a start: the group sets the labels' heights, and the
    // fitter then sizes the column to their sum. With forced expansion off, a label's height
    // follows its own text, which is what the tests measure.
    SteadyLayoutTest() {
        auto column = MakeRect("Column", *canvas, {0, -300}, {300, 10});
        group = column->AddComponent<VerticalLayoutGroup>();
        group->childControlHeight = true;
        group->childForceExpandHeight = false;
        fitter = column->AddComponent<ContentSizeFitter>();
        fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        first = MakeRect("First", *column, {0, 0}, {300, 40})->AddComponent<Text>();
        first->fontSize = 28;
        first->SetText("第一行");
        second = MakeRect("Second", *column, {0, 0}, {300, 40})->AddComponent<Text>();
        second->fontSize = 28;
        second->SetText("第二行");
        app.RunFrames(2);
    }

    // Counts layout passes as DrawnOver counts drawn frames, by the difference over the frames
    // run.
    long long PassesOver(int frames) {
        long long before = ui->FrameLayoutPasses();
        app.RunFrames(frames);
        return ui->FrameLayoutPasses() - before;
    }
    float FirstHeight() { return first->GetRectTransform().Rect().h; }

    std::shared_ptr<VerticalLayoutGroup> group;
    std::shared_ptr<ContentSizeFitter> fitter;
    std::shared_ptr<Text> first;
    std::shared_ptr<Text> second;
};

TEST_F(SteadyLayoutTest, ASteadyFrameLaysNothingOutAndAChangeToOneLabelLaysOutAgain) {
    EXPECT_EQ(PassesOver(5), 0);
    const float height = FirstHeight();
    // Twenty full-width characters at size 28 need about 560 units, so in a width of 300 they take
    // two lines. The second line adds about 28 or more, well over the 20 asked for below.
    first->SetText("第一行的文字很长，在三百的宽度里换成两行");
    // Read before PassesOver runs its frame, so that one frame is checked for both its layout pass
    // and its drawing.
    long long drawn = Screen().FramesDrawn();
    EXPECT_EQ(PassesOver(1), 1);
    EXPECT_EQ(Screen().FramesDrawn(), drawn + 1);
    EXPECT_GT(FirstHeight(), height + 20) << "the label took its second line in the same frame";
    EXPECT_EQ(PassesOver(3), 0);
    EXPECT_EQ(DrawnOver(3), 0);
}

TEST_F(SteadyLayoutTest, EachKindOfLayoutInputLaysOutAgainOnce) {
    // Adding the element is a layout change of its own, so a frame absorbs it before the counting
    // starts.
    auto element = second->GetGameObject().AddComponent<LayoutElement>();
    app.RunFrames(1);
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // These changes also pile up in order; the element gets its minimum height while the group
    // still counts it, and is left out only afterwards.
    const std::vector<Change> changes = {
        {"a group's spacing", [&] { group->spacing = 12; }},
        {"a group's padding", [&] { group->padding.top = 8; }},
        {"a layout element's size", [&] { element->minHeight = 90; }},
        {"a layout element left out", [&] { element->ignoreLayout = true; }},
        {"a label's font size", [&] { first->fontSize = 40; }},
        {"a child hidden", [&] { first->GetGameObject().SetActive(false); }},
        {"a child shown", [&] { first->GetGameObject().SetActive(true); }},
        {"a child moved out of place",
         [&] {
             // Layout owns this position, so the pass that the move triggers has to overwrite it.
             first->GetRectTransform().SetAnchoredPosition({50, 50});
         }},
        {"a fitter's mode", [&] { fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize; }},
        {"a fitter switched off", [&] { fitter->SetEnabled(false); }},
        {"the screen's size", [&] { Screen().SetScreenSize(360, 640); }},
    };
    for (const Change& change : changes) {
        change.make();
        EXPECT_EQ(PassesOver(1), 1) << change.what << " lays out again";
        EXPECT_EQ(PassesOver(2), 0) << "and then not: " << change.what;
    }
    // Checked after the whole list, so the later changes must keep it too. 150 is the middle of a
    // 300-wide label whose left edge lies on the column's.
    EXPECT_EQ(first->GetRectTransform().AnchoredPosition().x, 150) << "the moved child was put back in place";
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
    // Two blinks make four changes of the caret in sixty frames; asking for three leaves room for
    // one that falls outside the counted frames.
    field->ActivateInputField();
    // Two blinks a second at 60 frames a second: the caret shows and hides twice a second.
    EXPECT_GE(DrawnOver(60), 3);
    field->DeactivateInputField();
    // Taking the caret away may itself draw, so this frame stays out of the count that follows.
    app.RunFrames(1);
    EXPECT_EQ(DrawnOver(30), 0);
}

}  // namespace
}  // namespace engine
