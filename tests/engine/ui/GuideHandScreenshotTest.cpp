#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "tests/engine/ui/UIFixture.h"
#include "tests/support/ScreenshotCompare.h"

namespace engine {
namespace {

const std::string kTextures = std::string(ORCHARD_SOURCE_DIR) + "/assets/addressable/Assets/Orchard/Common/Textures/";

RectTransform& GuideRect(GameObject& object) {
    return *dynamic_cast<RectTransform*>(&object.GetTransform());
}

// A popup on the popup layer over the home screen, and the novice guide's hand on a nested
// canvas of the guide (a canvas enabled before the popup, on the lowest layer) that overrides
// its sorting onto the top layer: the hand points at the popup's button from above it.
class GuideHandOverPopup : public test::UIFixture {
protected:
    GuideHandOverPopup() {
        auto home = MakeCanvas("Canvas_Home");
        auto background = MakeImage("Background", *home, {0, 0}, {0, 0}, *Color::Parse("#A8DB6A"));
        GuideRect(background->GetGameObject()).StretchToParent();

        auto guide = MakeCanvas("Canvas_Guide");
        auto popup = MakeCanvas("Canvas_Popup", "Popup");
        auto veil = MakeImage("Veil", *popup, {0, 0}, {0, 0}, *Color::Parse("#0000008C"));
        GuideRect(veil->GetGameObject()).StretchToParent();
        auto panel = MakeImage("Panel", *popup, {0, 40}, {600, 520});
        auto panelSprite = Sprite::FromTexture(ui->GetRenderer().LoadTexture(kTextures + "panel_popup.png"), "panel");
        panelSprite->border = SpriteBorder{48, 48, 48, 48};
        panel->sprite = panelSprite;
        panel->type = Image::Type::Sliced;
        auto title = MakeRect("Title", panel->GetGameObject(), {0, 170}, {520, 60})->AddComponent<Text>();
        title->SetText("<b>领取今日水滴</b>");
        title->fontSize = 40;
        title->alignment = TextAnchor::MiddleCenter;
        title->color = *Color::Parse("#5A3A1A");
        auto body = MakeRect("Body", panel->GetGameObject(), {0, 40}, {520, 150})->AddComponent<Text>();
        body->SetText("浇水让果树长大，点击下方按钮领取今天的水滴吧。");
        body->fontSize = 32;
        body->lineSpacing = 1.2f;
        body->alignment = TextAnchor::MiddleCenter;
        body->color = *Color::Parse("#5A3A1A");
        auto button = MakeButton("GetButton", panel->GetGameObject(), {0, -150}, {400, 108});
        auto buttonImage = dynamic_cast<Image*>(button->targetGraphic.lock().get());
        buttonImage->sprite =
            Sprite::FromTexture(ui->GetRenderer().LoadTexture(kTextures + "button_orange.png"), "button_orange");
        auto label = MakeRect("Label", button->GetGameObject(), {0, 4}, {400, 100})->AddComponent<Text>();
        label->SetText("<b>立即领取</b>");
        label->fontSize = 36;
        label->alignment = TextAnchor::MiddleCenter;

        // The fingertip (about 58, 10 in the picture) rests on the button's lower right.
        hand = MakeImage("Hand", *guide, {96, -200}, {128, 160});
        hand->sprite = Sprite::FromTexture(ui->GetRenderer().LoadTexture(kTextures + "guide_hand.png"), "guide_hand");
        auto handCanvas = hand->GetGameObject().AddComponent<Canvas>();
        handCanvas->overrideSorting = true;
        handCanvas->sortingLayerName = "Top";
        app.RunFrames(1);
    }

    std::shared_ptr<Image> hand;
};

TEST_F(GuideHandOverPopup, RendersTheSameAsTheCommittedReference) {
    // Drawn last, over the popup and its veil, and the topmost thing a tap there meets.
    Vec2 onHand = GuideRect(hand->GetGameObject()).ScreenRect().Center();
    EXPECT_EQ(ui->Events().RaycastTop(onHand), &hand->GetGameObject());
    test::ExpectMatchesReference(std::string(UI_FIXTURES) + "/guide_hand_over_popup.png",
                                 [&](const std::string& path) { ui->GetRenderer().SaveScreenshot(path); });
}

}  // namespace
}  // namespace engine
