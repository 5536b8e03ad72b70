#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/input/Camera2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UIFixture.h"

namespace engine {
namespace {

// Half the design size: the canvases scale by 0.5 and the camera shows 50 pixels per world
// unit. Every picture is the white texture tinted, so a pixel says who drew it.
class WorldOrder : public test::UIFixture {
protected:
    WorldOrder() : UIFixture(360, 640) {
        auto cameraObject = GameObject::Create("Main Camera");
        camera = cameraObject->AddComponent<Camera2D>().get();
        camera->orthographicSize = 6.4f;
        camera->backgroundColor = Color{0, 0, 1, 1};
    }

    std::shared_ptr<Sprite> Square(float units) {
        auto sprite = Sprite::FromTexture(ui->GetRenderer().WhiteTexture(), "white");
        sprite->pixelsPerUnit = 1 / units;
        return sprite;
    }

    SpriteRenderer* WorldSprite(const std::string& name, Vec2 at, float units, Color color, int order = 0) {
        auto object = GameObject::Create(name);
        object->GetTransform().SetLocalPosition(Vector3{at.x, at.y, 0});
        auto renderer = object->AddComponent<SpriteRenderer>();
        renderer->sprite = Square(units);
        renderer->color = color;
        renderer->sortingOrder = order;
        return renderer.get();
    }

    // The pixel at a screen point as 0xRRGGBB.
    uint32_t PixelAt(int x, int y) {
        SDL_Surface* surface = ui->GetRenderer().ReadPixels();
        uint32_t argb = static_cast<const uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x];
        SDL_FreeSurface(surface);
        return argb & 0xFFFFFFu;
    }

    Camera2D* camera = nullptr;
};

constexpr uint32_t kBlue = 0x0000FF, kGreen = 0x00FF00, kRed = 0xFF0000, kYellow = 0xFFFF00;

TEST_F(WorldOrder, CanvasesAndTheWorldDrawInOneOrderOverTheCameraColour) {
    // A UI background over the left half, behind the world; a red square in the middle of
    // the world; a small UI badge in front of it.
    auto back = MakeCanvas("Back");
    back->GetComponent<Canvas>()->sortingOrder = -1;
    MakeImage("Background", *back, {-180, 0}, {360, 1280}, Color{0, 1, 0, 1});
    WorldSprite("Tree", {0, 0}, 2, Color{1, 0, 0, 1});
    auto front = MakeCanvas("Front");
    front->GetComponent<Canvas>()->sortingOrder = 1;
    MakeImage("Badge", *front, {0, 0}, {40, 40}, Color{1, 1, 0, 1});
    app.RunFrames(1);

    EXPECT_EQ(PixelAt(150, 320), kRed);     // the tree over the background
    EXPECT_EQ(PixelAt(180, 320), kYellow);  // the badge over the tree
    EXPECT_EQ(PixelAt(50, 100), kGreen);
    EXPECT_EQ(PixelAt(300, 100), kBlue);  // nothing drawn: the camera's background colour

    // At an equal layer and order the world draws under the canvas.
    back->GetComponent<Canvas>()->sortingOrder = 0;
    app.RunFrames(1);
    EXPECT_EQ(PixelAt(150, 320), kGreen);
    EXPECT_EQ(PixelAt(210, 320), kRed);
    // A later drawing layer is in front whatever the orders.
    auto* popup = WorldSprite("Popup", {0, 0}, 4, Color{0, 1, 1, 1}, -100);
    popup->sortingLayerName = "Popup";
    app.RunFrames(1);
    EXPECT_EQ(PixelAt(180, 320), 0x00FFFFu);
}

TEST_F(WorldOrder, AWorldRendererUnderAUiObjectDrawsWhereItsParentIs) {
    auto canvas = MakeCanvas("Canvas");
    auto kettle = MakeImage("Kettle", *canvas, {200, 400}, {80, 80}, Color{0, 1, 0, 1});
    canvas->AddComponent<CanvasGroup>()->alpha = 1;
    // One world unit under a UI object is the canvas's reference pixels per unit (100)
    // canvas units: half a unit right of the kettle is 50 canvas units, 25 screen pixels.
    auto shower = GameObject::Create("shower", kettle->GetGameObject());
    shower->GetTransform().SetLocalPosition(Vector3{0.5f, 0, 0});
    auto renderer = shower->AddComponent<SpriteRenderer>();
    renderer->sprite = Square(0.2f);  // 20 canvas units, 10 screen pixels
    renderer->color = Color{1, 0, 0, 1};
    app.RunFrames(1);

    // The kettle's centre is at canvas (200, 400): screen (280, 120).
    EXPECT_EQ(PixelAt(280, 120), kGreen);
    EXPECT_EQ(PixelAt(305, 120), kRed);
    EXPECT_EQ(PixelAt(305, 128), kBlue);
    EXPECT_EQ(PixelAt(180, 320), kBlue);  // not in the world as well

    // Where it was drawn is what the automation driver reports for it.
    Vec2 corners[4];
    ASSERT_TRUE(renderer->DrawnScreenCorners(corners));
    RectF drawn = RectF::Bounding(corners);
    EXPECT_NEAR(drawn.x, 300, 0.01f);
    EXPECT_NEAR(drawn.y, 115, 0.01f);
    EXPECT_NEAR(drawn.w, 10, 0.01f);
    renderer->SetEnabled(false);
    EXPECT_FALSE(renderer->DrawnScreenCorners(corners));
}

}  // namespace
}  // namespace engine
