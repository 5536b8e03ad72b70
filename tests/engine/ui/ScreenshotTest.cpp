/*
 * Builds one page of images, text and a button in the fixture's constructor, then checks what the
 * renderer makes of it. gtest constructs the fixture anew for each test, so every test starts from
 * the same page with one frame already run. One test compares a saved screenshot with a stored
 * picture, one compares two pixel reads taken three frames apart, and one watches the title's
 * rebuild counter to see which changes rasterise its text again.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

#include "engine/ui/Mask.h"
#include "tests/engine/ui/UIFixture.h"
#include "tests/support/ScreenshotCompare.h"

namespace engine {
namespace {

const std::string kFixtures = UI_FIXTURES;

// A sample page at half the design size: a background, a nine-sliced panel, a picture and
// its radial fill, rich Chinese text with wrapping, and a tinted button.
class SampleCanvas : public test::UIFixture {
protected:
    // Canvas units come out at half their number in pixels here: the 600 x 700 panel covers 300 x
    // 350.
    SampleCanvas() : UIFixture(360, 640) {
        auto canvas = MakeCanvas("Canvas");
        auto background = MakeImage("Background", *canvas, {0, 0}, {0, 0}, *Color::Parse("#8BC34A"));
        // The image is made with size zero and takes its extent from the canvas through the
        // stretch.
        dynamic_cast<RectTransform*>(&background->GetTransform())->StretchToParent();

        auto panelSprite = Sprite::FromTexture(ui->GetRenderer().LoadTexture(kFixtures + "/panel.png"), "panel");
        panelSprite->border = SpriteBorder{16, 16, 16, 16};
        auto panel = MakeImage("Panel", *canvas, {0, 40}, {600, 700});
        panel->sprite = panelSprite;
        panel->type = Image::Type::Sliced;

        // Both coins share this sprite, so the plain one and the 0.7 fill differ on the page only
        // by image type, fill and place.
        auto coinSprite = Sprite::FromTexture(ui->GetRenderer().LoadTexture(kFixtures + "/coin.png"), "coin");
        auto coin = MakeImage("Coin", panel->GetGameObject(), {-150, 200}, {128, 128});
        coin->sprite = coinSprite;
        auto fill = MakeImage("CoinFill", panel->GetGameObject(), {150, 200}, {128, 128});
        fill->sprite = coinSprite;
        fill->type = Image::Type::Filled;
        fill->fillAmount = 0.7f;

        auto title = MakeRect("Title", panel->GetGameObject(), {0, 40}, {560, 80})->AddComponent<Text>();
        title->SetText("恭喜<size=44><color=#ff6000>10元</color></size>获得<b>现金红包</b>");
        title->fontSize = 36;
        title->alignment = TextAnchor::MiddleCenter;
        title->color = *Color::Parse("#5A3A1A");
        auto body = MakeRect("Body", panel->GetGameObject(), {0, -110}, {520, 200})->AddComponent<Text>();
        // Nothing in the string breaks the line: 33 full-width characters at size 30 need about
        // 990 units, and the 520 of the box force the wrap.
        body->SetText("浇水让果树长大，成熟后可以兑换真实水果，每天签到还能领取红包奖励。");
        body->fontSize = 30;
        body->lineSpacing = 1.2f;
        body->color = *Color::Parse("#7A5A3A");

        auto button = MakeButton("Ok", *canvas, {0, -420}, {320, 100});
        dynamic_cast<Image*>(button->targetGraphic.lock().get())->color = *Color::Parse("#FF8F00");
        auto label = MakeRect("Label", button->GetGameObject(), {0, 0}, {320, 100})->AddComponent<Text>();
        label->SetText("<b>立即领取</b>");
        label->fontSize = 40;
        label->alignment = TextAnchor::MiddleCenter;
        button->SetInteractable(false);  // shows the disabled tint
        app.RunFrames(1);
    }
};

TEST_F(SampleCanvas, RendersTheSameAsTheCommittedReference) {
    test::ExpectMatchesReference(kFixtures + "/sample_canvas.png",
                                 [&](const std::string& path) { ui->GetRenderer().SaveScreenshot(path); });
}

TEST_F(SampleCanvas, OffscreenPixelsRepeatExactlyFromFrameToFrame) {
    SDL_Surface* first = ui->GetRenderer().ReadPixels();
    app.RunFrames(3);
    SDL_Surface* again = ui->GetRenderer().ReadPixels();
    // The comparison below takes its length from the first surface's pitch, so rows of another
    // length have to stop the test here.
    ASSERT_EQ(first->pitch, again->pitch);
    EXPECT_EQ(std::memcmp(first->pixels, again->pixels, static_cast<size_t>(first->pitch) * first->h), 0);
    SDL_FreeSurface(first);
    SDL_FreeSurface(again);
}

TEST_F(SampleCanvas, AnUnchangedLabelIsNotRasterisedAgain) {
    auto* title = app.Scenes().ActiveScene().Find("Canvas/Panel/Title")->GetComponent<Text>();
    // The constructor's frame has already built the text, so the test compares against this count
    // and not against zero.
    int before = title->Cache().Rebuilds();
    app.RunFrames(5);
    EXPECT_EQ(title->Cache().Rebuilds(), before);
    title->color.a = 0.5f;  // fading does not rasterise either
    app.RunFrames(1);
    EXPECT_EQ(title->Cache().Rebuilds(), before);
    title->SetText("恭喜获得");
    app.RunFrames(1);
    EXPECT_EQ(title->Cache().Rebuilds(), before + 1);
}

}  // namespace
}  // namespace engine
