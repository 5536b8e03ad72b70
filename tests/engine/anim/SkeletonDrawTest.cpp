// Skeletons drawn in an offscreen UI system: each instance is one unit among the world's
// renderers, and copies carry their own bones.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Camera2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

// A cow seen from the side: a body of 2 by 2 units and a head of 1 unit in front of it.
constexpr const char* kCow = R"({
  "bones": [{"name": "root"}, {"name": "neck", "parent": "root", "x": 1.5}],
  "slots": [{"name": "body", "bone": "root", "sprite": "body", "color": [1, 0, 0, 1]},
            {"name": "head", "bone": "neck", "sprite": "head", "color": [1, 1, 0, 1]}],
  "animations": {"idle": {"bones": {"neck": {"rotate": [{"t": 0, "v": 0}, {"t": 1, "v": 0}]}}}}})";

class SkeletonDraw : public ::testing::Test {
protected:
    SkeletonDraw() {
        UISystemOptions options;
        options.renderer = RendererOptions{RenderMode::Offscreen, 360, 640};
        ui = &UISystem::Install(app, options);
        auto camera = GameObject::Create("Main Camera")->AddComponent<Camera2D>();
        camera->orthographicSize = 6.4f;  // 50 pixels per unit
        camera->backgroundColor = Color{0, 0, 0, 1};
        data = SkeletonData::FromJsonText(kCow);
    }

    SkeletonAnimation* Cow(const std::string& name, float x, int order, Color body) {
        auto object = GameObject::Create(name);
        object->GetTransform().SetLocalPosition(Vector3{x, 0, 0});
        auto skeleton = object->AddComponent<SkeletonAnimation>();
        skeleton->sortingOrder = order;
        skeleton->spriteResolver = [this](const std::string& part) {
            auto sprite = Sprite::FromTexture(ui->GetRenderer().WhiteTexture(), part);
            sprite->pixelsPerUnit = part == "body" ? 0.5f : 1.0f;
            return sprite;
        };
        skeleton->SetSkeleton(data);
        skeleton->SlotObject("body")->GetComponent<SpriteRenderer>()->color = body;
        return skeleton.get();
    }

    uint32_t PixelAt(int x, int y) {
        SDL_Surface* surface = ui->GetRenderer().ReadPixels();
        uint32_t argb = static_cast<const uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x];
        SDL_FreeSurface(surface);
        return argb & 0xFFFFFFu;
    }

    Application app;
    UISystem* ui = nullptr;
    std::shared_ptr<SkeletonData> data;
};

TEST_F(SkeletonDraw, OverlappingInstancesDrawAsUnits) {
    // The front cow is made first, so only its order puts it in front.
    Cow("FrontCow", 0.8f, 1, Color{0, 1, 0, 1});
    Cow("RearCow", -1, 0, Color{1, 0, 0, 1});
    app.RunFrames(1);
    // World (0.5, 0), where the rear head and the front body overlap: the front body.
    EXPECT_EQ(PixelAt(205, 320), 0x00FF00u);
    // The rear body beside it, and the front head.
    EXPECT_EQ(PixelAt(180 - 25, 320), 0xFF0000u);
    EXPECT_EQ(PixelAt(180 + 115, 320), 0xFFFF00u);
}

}  // namespace
}  // namespace engine
