#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Mask.h"
#include "tests/engine/ui/UIFixture.h"
#include "tests/support/ScreenshotCompare.h"

namespace engine {
namespace {

const std::string kMaskFixtures = UI_FIXTURES;

Uint32 MaskPixelAt(SDL_Surface* s, int x, int y) {
    return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
}

int MaskRed(Uint32 argb) {
    return static_cast<int>((argb >> 16) & 0xFF);
}

// A 200 x 200 screen (canvas scale 1 at a 200 x 200 reference): a blue background, a mask
// of 100 x 100 at the centre and a red child filling it, which counts its clicks.
class MaskShapes : public test::UIFixture {
protected:
    MaskShapes(RenderMode mode = RenderMode::Offscreen) : UIFixture(200, 200, mode) {
        canvas = MakeCanvas("Canvas");
        canvas->GetComponent<CanvasScaler>()->referenceResolution = {200, 200};
        auto background = MakeImage("Background", *canvas, {0, 0}, {200, 200}, Color{0, 0, 1, 1});
        background->raycastTarget = false;
        maskImage = MakeImage("Mask", *canvas, {0, 0}, {100, 100});
        content = MakeButton("Content", maskImage->GetGameObject(), {0, 0}, {100, 100});
        dynamic_cast<Image*>(content->targetGraphic.lock().get())->color = Color{1, 0, 0, 1};
        content->transition = Selectable::Transition::None;
        content->onClick.Add([this] { ++clicks; });
    }

    void UseRoundMask() {
        maskImage->sprite = Sprite::FromTexture(ui->GetRenderer().LoadTexture(kMaskFixtures + "/round_mask.png"));
        maskImage->GetGameObject().AddComponent<Mask>()->showMaskGraphic = false;
    }

    // The round mask tilted over a picture, beside a rotated rectangle mask over a flat colour.
    void Showcase() {
        auto panel = Sprite::FromTexture(ui->GetRenderer().LoadTexture(kMaskFixtures + "/coin.png"));
        auto* picture = dynamic_cast<Image*>(content->targetGraphic.lock().get());
        picture->sprite = Sprite::FromTexture(ui->GetRenderer().LoadTexture(kMaskFixtures + "/panel.png"));
        picture->color = Color{1, 1, 1, 1};
        dynamic_cast<RectTransform&>(maskImage->GetTransform()).SetAnchoredPosition({-45, 40});
        maskImage->GetTransform().SetLocalEulerAngles({0, 0, 30});
        auto diamond = MakeImage("Diamond", *canvas, {50, -50}, {70, 70}, Color{1, 1, 1, 0});
        diamond->GetGameObject().AddComponent<RectMask2D>();
        diamond->GetTransform().SetLocalEulerAngles({0, 0, 20});
        auto inside = MakeImage("Inside", diamond->GetGameObject(), {0, 0}, {140, 140}, *Color::Parse("#FF8F00"));
        inside->sprite = panel;
        inside->GetTransform().SetLocalEulerAngles({0, 0, -20});
        app.RunFrames(1);
    }

    SDL_Surface* Frame() {
        app.RunFrames(1);
        return ui->GetRenderer().ReadPixels();
    }

    std::shared_ptr<GameObject> canvas;
    std::shared_ptr<Image> maskImage;
    std::shared_ptr<Button> content;
    int clicks = 0;
};

TEST_F(MaskShapes, PictureMaskShowsItsChildOnlyWhereThePictureIsOpaqueWithSoftEdges) {
    UseRoundMask();
    SDL_Surface* pixels = Frame();
    EXPECT_EQ(MaskPixelAt(pixels, 100, 100), 0xFFFF0000u);  // centre
    EXPECT_EQ(MaskPixelAt(pixels, 55, 55), 0xFF0000FFu);    // inside the rectangle, outside the disc
    EXPECT_EQ(MaskPixelAt(pixels, 145, 145), 0xFF0000FFu);
    EXPECT_EQ(MaskPixelAt(pixels, 100, 54), 0xFFFF0000u);  // inside the rim at the top
    // Along the rim, red fades into blue instead of stepping.
    int shaded = 0;
    for (int x = 100; x < 150; ++x) {
        int y = 100 - static_cast<int>(std::sqrt(std::max(0.0f, 2500.0f - (x - 100.0f) * (x - 100.0f))));
        for (int dy = -2; dy <= 2; ++dy) {
            int red = MaskRed(MaskPixelAt(pixels, x, std::clamp(y + dy, 0, 199)));
            if (red > 20 && red < 235) ++shaded;
        }
    }
    EXPECT_GT(shaded, 20);
    SDL_FreeSurface(pixels);
}

TEST_F(MaskShapes, PictureMaskLeavesNoPinholesUprightOrTurned) {
    UseRoundMask();
    // A white picture tinted red takes the textured path, a flat colour the untextured one.
    auto* picture = dynamic_cast<Image*>(content->targetGraphic.lock().get());
    auto white = Sprite::FromTexture(ui->GetRenderer().LoadTexture(kMaskFixtures + "/panel.png"));
    for (auto [angle, textured] :
         {std::pair{0.0f, false}, {30.0f, false}, {45.0f, false}, {0.0f, true}, {30.0f, true}}) {
        maskImage->GetTransform().SetLocalEulerAngles({0, 0, angle});
        picture->sprite = textured ? white : nullptr;
        SDL_Surface* pixels = Frame();
        int holes = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                bool inside = (x - 100) * (x - 100) + (y - 100) * (y - 100) < 47 * 47;
                if (inside && MaskRed(MaskPixelAt(pixels, x, y)) < 200) ++holes;  // background showing through
            }
        }
        EXPECT_EQ(holes, 0) << "turned by " << angle << (textured ? ", textured" : "");
        SDL_FreeSurface(pixels);
    }
}

TEST_F(MaskShapes, PictureMaskStopsHitsOutsideItsOpaquePart) {
    UseRoundMask();
    app.RunFrames(1);
    Tap({55, 55});  // a corner of the rectangle, outside the disc
    EXPECT_EQ(clicks, 0);
    Tap({100, 100});
    EXPECT_EQ(clicks, 1);
    Tap({100, 148});  // inside the disc near its bottom
    EXPECT_EQ(clicks, 2);
}

TEST_F(MaskShapes, RotatedRectangleMaskClipsToItsTrueShapeAndHits) {
    maskImage->GetGameObject().AddComponent<RectMask2D>();
    maskImage->GetTransform().SetLocalEulerAngles({0, 0, 45});
    // The child stays upright and larger than the mask, so only the mask's shape bounds it.
    maskImage->color.a = 0;
    content->GetTransform().SetLocalEulerAngles({0, 0, -45});
    dynamic_cast<RectTransform&>(content->GetTransform()).SetSizeDelta({200, 200});
    SDL_Surface* pixels = Frame();
    EXPECT_EQ(MaskPixelAt(pixels, 100, 100), 0xFFFF0000u);
    EXPECT_EQ(MaskPixelAt(pixels, 100, 35), 0xFFFF0000u);  // the top corner of the diamond (70.7 up)
    // Inside the old bounding box of the rotated mask, outside the diamond.
    EXPECT_EQ(MaskPixelAt(pixels, 45, 45), 0xFF0000FFu);
    EXPECT_EQ(MaskPixelAt(pixels, 150, 150), 0xFF0000FFu);
    SDL_FreeSurface(pixels);
    Tap({45, 45});
    EXPECT_EQ(clicks, 0);
    Tap({100, 40});
    EXPECT_EQ(clicks, 1);
}

TEST_F(MaskShapes, NestedMasksCutToBoth) {
    UseRoundMask();
    // An upright rectangle mask over the right half, around the round one.
    auto half = MakeRect("Half", *canvas, {50, 0}, {100, 200});
    half->AddComponent<RectMask2D>();
    maskImage->GetGameObject().SetParent(half.get());
    dynamic_cast<RectTransform&>(maskImage->GetTransform()).SetAnchoredPosition({-50, 0});
    SDL_Surface* pixels = Frame();
    EXPECT_EQ(MaskPixelAt(pixels, 120, 100), 0xFFFF0000u);
    EXPECT_EQ(MaskPixelAt(pixels, 80, 100), 0xFF0000FFu);  // in the disc, outside the half
    SDL_FreeSurface(pixels);
    Tap({80, 100});
    EXPECT_EQ(clicks, 0);
    Tap({120, 100});
    EXPECT_EQ(clicks, 1);
}

class WindowedMaskShapes : public MaskShapes {
protected:
    WindowedMaskShapes() : MaskShapes((test::UseDummyVideo(0), RenderMode::Windowed)) {}
};

TEST_F(MaskShapes, ShowcaseMatchesTheCommittedReference) {
    UseRoundMask();
    Showcase();
    test::ExpectMatchesReference(kMaskFixtures + "/mask_shapes.png",
                                 [&](const std::string& path) { ui->GetRenderer().SaveScreenshot(path); });
}

TEST_F(WindowedMaskShapes, ShowcaseInAWindowMatchesTheSameReference) {
    if (ui->GetRenderer().ScreenWidth() != 200 || ui->GetRenderer().ScreenHeight() != 200)
        GTEST_SKIP() << "the display is too small for a 200 x 200 window";
    UseRoundMask();
    Showcase();
    if (test::UpdatingReferences()) GTEST_SKIP() << "the offscreen test writes the reference";
    test::ExpectMatchesReference(kMaskFixtures + "/mask_shapes.png",
                                 [&](const std::string& path) { ui->GetRenderer().SaveScreenshot(path); });
}

}  // namespace
}  // namespace engine
