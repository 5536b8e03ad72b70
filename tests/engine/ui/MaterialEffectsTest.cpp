/*
 * Renders UI materials on a 200 x 200 screen and reads pixels back to check their shaders, then
 * checks how a material is read from JSON. The guide mask tests put a material on a dark layer
 * over white and look for the hole it cuts. The shine tests compare frames with one captured
 * before the material was set. Parameters are set on the material first and take effect in the
 * next frame, so each reading runs a frame before it copies the screen. Every surface read back
 * must be freed by the code that asked for it.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/MaterialDocument.h"
#include "engine/ui/MaterialEffects.h"
#include "tests/engine/ui/UIFixture.h"
#include "tests/support/ScreenshotCompare.h"

namespace engine {
namespace {

const std::string kEffectFixtures = UI_FIXTURES;

// The pitch is the length of a row in bytes and may include padding, so a quarter of it is the
// step in 32-bit pixels. The coordinates are not checked and must lie on the surface.
Uint32 EffectPixelAt(SDL_Surface* s, int x, int y) {
    return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
}

// For ARGB pixels a shift of 16 gives red, 8 green and 0 blue.
int EffectChannel(Uint32 argb, int shift) {
    return static_cast<int>((argb >> shift) & 0xFF);
}

// A 200 x 200 screen at canvas scale 1: a white background and a full-screen dimming.
class GuideMaskMaterial : public test::UIFixture {
protected:
    GuideMaskMaterial() : UIFixture(200, 200) {
        canvas = MakeCanvas("Canvas");
        canvas->GetComponent<CanvasScaler>()->referenceResolution = {200, 200};
        MakeImage("Background", *canvas, {0, 0}, {200, 200}, Color{1, 1, 1, 1});
        // Made after the background, so it is drawn over it. Black at 0.75 leaves a quarter of the
        // white: 255 becomes about 64.
        dim = MakeImage("Dim", *canvas, {0, 0}, {200, 200}, Color{0, 0, 0, 0.75f});
    }

    // Whether the screen pixel shows the white background (in the hole) rather than dimming.
    bool Lit(SDL_Surface* pixels, int x, int y) { return EffectChannel(EffectPixelAt(pixels, x, y), 16) > 240; }
    // Dimmed white is about 64 and open white 255, so the limits of 80 and 240 leave the soft rim
    // as neither.
    bool Dimmed(SDL_Surface* pixels, int x, int y) { return EffectChannel(EffectPixelAt(pixels, x, y), 16) < 80; }

    // The caller owns the returned surface and has to free it.
    SDL_Surface* Frame() {
        app.RunFrames(1);
        return ui->GetRenderer().ReadPixels();
    }

    std::shared_ptr<GameObject> canvas;
    std::shared_ptr<Image> dim;
};

TEST_F(GuideMaskMaterial, RoundAndRectangularHolesSitWhereTheParametersSayInCanvasUnits) {
    struct Case {
        const char* shader;
        // The slider is the circle's radius, sliderX and sliderY half the rectangle's width and
        // height. A centre of (20, -10) is screen (120, 110): with radius 40, x 155 is 35 away and
        // lit, x 165 is 45 away and dimmed.
        float cx, cy, slider, sliderX, sliderY;
        std::vector<std::pair<int, int>> lit, dimmed;  // screen pixels, y down
    };
    // The canvas's centre is the screen's; canvas y grows upwards.
    const Case cases[] = {
        {"UI/GuideMaskCircle",
         20,
         -10,
         40,
         0,
         0,
         {{120, 110}, {155, 110}, {120, 75}},
         {{165, 110}, {120, 155}, {5, 5}}},
        {"UI/GuideMaskRect",
         20,
         -10,
         0,
         50,
         20,
         {{120, 110}, {165, 110}, {120, 125}},
         {{175, 110}, {120, 135}, {5, 5}}},
        // Partly off the screen: the visible part of the hole is still cut.
        {"UI/GuideMaskCircle", -110, 0, 50, 0, 0, {{5, 100}, {30, 100}}, {{50, 100}, {5, 160}}},
        // No size yet: the whole screen is dimmed.
        {"UI/GuideMaskCircle", 0, 0, 0, 0, 0, {}, {{100, 100}, {5, 5}}},
        {"UI/GuideMaskRect", 0, 0, 0, 0, 30, {}, {{100, 100}}},
    };
    for (const Case& c : cases) {
        // A new material for each case, so no parameter carries over from the one before.
        auto material = std::make_shared<Material>("guide", c.shader);
        material->SetVector("_Center", {c.cx, c.cy, 0, 0});
        material->SetFloat("_Slider", c.slider);
        material->SetFloat("_SliderX", c.sliderX);
        material->SetFloat("_SliderY", c.sliderY);
        dim->material = material;
        SDL_Surface* pixels = Frame();
        // EXPECT lets the loop go on after a failure, so all wrong points are reported and the
        // surface is still freed.
        for (auto [x, y] : c.lit) EXPECT_TRUE(Lit(pixels, x, y)) << c.shader << " " << c.cx << " at " << x << "," << y;
        for (auto [x, y] : c.dimmed)
            EXPECT_TRUE(Dimmed(pixels, x, y)) << c.shader << " " << c.cx << " at " << x << "," << y;
        SDL_FreeSurface(pixels);
    }
}

TEST_F(GuideMaskMaterial, ParametersSetBetweenFramesMoveTheHoleAndTheRimIsSmooth) {
    // The centre is left unset here, and the first check shows that the hole then sits at the
    // middle of the canvas.
    auto material = std::make_shared<Material>("guide", "UI/GuideMaskCircle");
    material->SetFloat("_Slider", 30);
    dim->material = material;
    SDL_Surface* pixels = Frame();
    EXPECT_TRUE(Lit(pixels, 100, 100));
    // Along the rim the dimming fades in over a pixel or two instead of stepping.
    int shaded = 0;
    for (int k = 0; k < 64; ++k) {
        float a = 6.2831853f * static_cast<float>(k) / 64;
        // Samples from 2 pixels inside the radius of 30 to 2 outside, 9 for each of the 64
        // directions. Truncation can hit a pixel twice, so this counts samples, not pixels.
        for (float r = 28; r <= 32; r += 0.5f) {
            int red = EffectChannel(
                EffectPixelAt(pixels, 100 + static_cast<int>(r * std::cos(a)), 100 + static_cast<int>(r * std::sin(a))),
                16);
            if (red > 90 && red < 230) ++shaded;
        }
    }
    EXPECT_GT(shaded, 32);
    SDL_FreeSurface(pixels);
    // The material is changed in place and not assigned again. The hole now spans x 120 to 180, so
    // x 80, which lay inside it before, must be dimmed and x 150 lit.
    material->SetVector("_Center", {50, 0, 0, 0});
    pixels = Frame();
    EXPECT_TRUE(Dimmed(pixels, 100 - 20, 100));
    EXPECT_TRUE(Lit(pixels, 150, 100));
    SDL_FreeSurface(pixels);
}

class ShineMaterial : public test::UIFixture {
protected:
    ShineMaterial() : UIFixture(200, 200) {
        auto canvas = MakeCanvas("Canvas");
        canvas->GetComponent<CanvasScaler>()->referenceResolution = {200, 200};
        MakeImage("Background", *canvas, {0, 0}, {200, 200}, Color{0, 0, 0.5f, 1});
        coin = MakeImage("Coin", *canvas, {0, 0}, {128, 128});
        coin->sprite = Sprite::FromTexture(ui->GetRenderer().LoadTexture(kEffectFixtures + "/coin.png"));
        app.RunFrames(1);
        // Captured before the material is assigned, so it shows the coin without the effect.
        plain = ui->GetRenderer().ReadPixels();
        material = std::make_shared<Material>("shine", "UI/Shine");
        coin->material = material;
    }
    ~ShineMaterial() override { SDL_FreeSurface(plain); }

    SDL_Surface* At(float time) {
        material->SetFloat("_AniTime", time);
        app.RunFrames(1);
        return ui->GetRenderer().ReadPixels();
    }

    std::shared_ptr<Image> coin;
    std::shared_ptr<Material> material;
    SDL_Surface* plain = nullptr;
};

TEST_F(ShineMaterial, TheBandCrossesThePictureAsAniTimeRunsAndLightsOnlyItsOpaquePart) {
    // Compares green, which the blue background lacks, and asks for more than 20 levels so that
    // rounding does not count as light.
    auto brighter = [&](SDL_Surface* s, int x, int y) {
        return EffectChannel(EffectPixelAt(s, x, y), 8) > EffectChannel(EffectPixelAt(plain, x, y), 8) + 20;
    };
    SDL_Surface* start = At(0);  // the band waits left of the picture
    SDL_Surface* middle = At(0.5f);
    SDL_Surface* end = At(1);
    // At both ends of the run the band is off the picture, so the frame must match the plain one
    // byte for byte. This also shows that the shader leaves the picture unchanged where there is
    // no band.
    EXPECT_EQ(std::memcmp(start->pixels, plain->pixels, static_cast<size_t>(plain->pitch) * plain->h), 0);
    EXPECT_EQ(std::memcmp(end->pixels, plain->pixels, static_cast<size_t>(plain->pitch) * plain->h), 0);
    EXPECT_TRUE(brighter(middle, 100, 100));
    EXPECT_FALSE(brighter(middle, 100 - 60, 100));  // still ahead of the band
    // The picture's transparent corner stays as it was though the band crosses it.
    EXPECT_EQ(EffectPixelAt(middle, 100 + 62, 100 - 62), EffectPixelAt(plain, 100 + 62, 100 - 62));
    SDL_FreeSurface(start);
    SDL_FreeSurface(middle);
    SDL_FreeSurface(end);
}

TEST(MaterialDocument, ReadsShaderAndParametersAndRefusesWhatItDoesNotKnow) {
    auto material = ReadMaterial(Json::parse(R"({"shader": "UI/GuideMaskRect", "floats": {"_SliderX": 12.5},
        "vectors": {"_Center": [3, 4]}})"),
                                 "RectGuide");
    EXPECT_EQ(material->Name(), "RectGuide");
    EXPECT_EQ(material->Shader(), "UI/GuideMaskRect");
    EXPECT_EQ(material->GetFloat("_SliderX"), 12.5f);
    // A vector may give just two numbers; the other two become 0.
    EXPECT_EQ(material->GetVector("_Center"), (Material::Vector4{3, 4, 0, 0}));
    EXPECT_EQ(ReadMaterial(Json::object(), "Plain")->Shader(), "UI/Default");
    // Refused in turn: an unknown shader, a shader that is not a string, an unknown key, a float
    // that is not a number, vectors of one and five numbers, and a document that is not an object.
    for (const char* bad :
         {R"({"shader": "UI/Blur"})", R"({"shader": 3})", R"({"color": "#fff"})", R"({"floats": {"_Slider": "big"}})",
          R"({"vectors": {"_Center": [1]}})", R"({"vectors": {"_Center": [1, 2, 3, 4, 5]}})", R"([])"}) {
        EXPECT_THROW(ReadMaterial(Json::parse(bad), "Bad"), FieldValueError) << bad;
    }
}

}  // namespace
}  // namespace engine
