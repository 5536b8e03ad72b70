/*
 * Builds small UI scenes and compares each rendered frame with a stored picture, covering a round
 * mask, a guide dimming with a hole in it and one moment of a shine effect. The fixture's
 * constructor makes the shared background and panel, each test adds its own objects, and
 * ExpectReference then draws a frame and compares it. Later siblings cover earlier ones, so the
 * order of the creation calls is part of each picture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Mask.h"
#include "engine/ui/MaterialEffects.h"
#include "tests/engine/ui/UIFixture.h"
#include "tests/support/ScreenshotCompare.h"

namespace engine {
namespace {

const std::string kEffectsFixtures = UI_FIXTURES;
const std::string kEffectsArt = std::string(ORCHARD_SOURCE_DIR) + "/assets/addressable/Assets/Orchard/";

// The game's own pictures at half the design size: a popup panel on the home screen's
// background, with what each test puts on it.
class DrawingEffects : public test::UIFixture {
protected:
    DrawingEffects() : UIFixture(360, 640) {
        canvas = MakeCanvas("Canvas");
        auto background = MakeImage("Background", *canvas, {0, 0}, {720, 1280});
        background->sprite = Art("Game/Textures/game_bg.png");
        auto panelImage = MakeImage("Panel", *canvas, {0, 0}, {600, 520});
        panelImage->sprite = Art("Common/Textures/panel_popup.png");
        panelImage->sprite->border = SpriteBorder{48, 48, 48, 48};
        panelImage->type = Image::Type::Sliced;
        panel = &panelImage->GetGameObject();
    }

    std::shared_ptr<Sprite> Art(const std::string& path) {
        return Sprite::FromTexture(ui->GetRenderer().LoadTexture(kEffectsArt + path), path);
    }

    std::shared_ptr<Text> Label(GameObject& parent, const std::string& text, Vec2 position, int size,
                                const char* color) {
        auto label = MakeRect("Label", parent, position, {520, 60})->AddComponent<Text>();
        label->SetText(text);
        label->fontSize = size;
        label->alignment = TextAnchor::MiddleCenter;
        label->color = *Color::Parse(color);
        return label;
    }

    // A round head: the square avatar picture seen through a round mask, in an orange ring.
    void RoundAvatar(GameObject& parent, Vec2 position, float size) {
        // The ring is the same round picture, 16 units larger and created first, so 8 units of it
        // show all round the head: 216 against 200 for a size of 200.
        auto ring = MakeImage("Ring", parent, position, {size + 16, size + 16}, *Color::Parse("#FF9A1F"));
        ring->sprite = Art("Common/Textures/avatar_mask.png");
        auto mask = MakeImage("Head", parent, position, {size, size});
        mask->sprite = Art("Common/Textures/avatar_mask.png");
        // The mask's own picture only gives the clipping shape and is not drawn; the avatar has to
        // be its child to be clipped.
        mask->GetGameObject().AddComponent<Mask>()->showMaskGraphic = false;
        auto picture = MakeImage("Picture", mask->GetGameObject(), {0, 0}, {size, size});
        picture->sprite = Art("Common/Textures/default_avatar.png");
    }

    // The button the guide points at, and a dimming over the whole screen whose material cuts
    // a hole around it the way the guide's shapes set it.
    void Guide(std::string_view shader) {
        Label(*panel, "今日奖励已就绪", {0, 170}, 40, "#5A3A1A");
        auto button = MakeImage("Claim", *panel, {0, -80}, {400, 108});
        button->sprite = Art("Common/Textures/button_orange.png");
        Label(button->GetGameObject(), "立即领取", {0, 4}, 40, "#FFFFFF");
        auto dim = MakeImage("GuideMask", *canvas, {0, 0}, {720, 1280}, Color{0, 0, 0, 0.7f});
        auto material = std::make_shared<Material>("guide", std::string(shader));
        // The panel sits at the canvas centre, so the button's position in the panel is also its
        // position on the canvas.
        material->SetVector("_Center", {0, -80, 0, 0});
        // Half of the 400x108 button is 200x54, so a circle through its corners has a radius of
        // about 207.2. The half sizes for the rectangle are padded by 12, to 212 and 66. Both
        // shaders get the same values.
        material->SetFloat("_Slider", std::sqrt(200.0f * 200.0f + 54.0f * 54.0f));
        material->SetFloat("_SliderX", 200 + 12);
        material->SetFloat("_SliderY", 54 + 12);
        dim->material = material;
        // Created after the dimming, so it is drawn over it and stays bright.
        auto arrow = MakeImage("Arrow", *canvas, {150, -300}, {120, 160});
        arrow->sprite = Art("Common/Textures/guide_arrow.png");
    }

    void ExpectReference(const std::string& name) {
        app.RunFrames(1);
        test::ExpectMatchesReference(kEffectsFixtures + "/" + name,
                                     [&](const std::string& path) { ui->GetRenderer().SaveScreenshot(path); });
    }

    std::shared_ptr<GameObject> canvas;
    // Non-owning: the shared pointer it was taken from ends with the constructor, so the panel has
    // to stay alive in the scene.
    GameObject* panel = nullptr;
};

TEST_F(DrawingEffects, RoundMaskedAvatarMatchesItsReference) {
    RoundAvatar(*panel, {0, 60}, 200);
    Label(*panel, "果园小能手", {0, -120}, 40, "#5A3A1A");
    ExpectReference("round_avatar.png");
}

TEST_F(DrawingEffects, RoundGuideHoleMatchesItsReference) {
    Guide(kGuideMaskCircleShader);
    ExpectReference("guide_hole_round.png");
}

TEST_F(DrawingEffects, RectangularGuideHoleMatchesItsReference) {
    Guide(kGuideMaskRectShader);
    ExpectReference("guide_hole_rect.png");
}

TEST_F(DrawingEffects, ShineFrameMatchesItsReference) {
    auto packet = MakeImage("RedPacket", *panel, {0, 30}, {240, 240});
    packet->sprite = Art("Redeem/Textures/icon_cash.png");
    auto material = std::make_shared<Material>("shine", std::string(kShineShader));
    // A fixed time picks one moment of the shine, so the frame can be compared with a stored one.
    material->SetFloat("_AniTime", 0.45f);
    packet->material = material;
    Label(*panel, "现金红包", {0, -170}, 40, "#5A3A1A");
    ExpectReference("shine_frame.png");
}

}  // namespace
}  // namespace engine
