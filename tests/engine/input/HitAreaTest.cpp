#include "engine/input/HitArea2D.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Services.h"
#include "engine/core/Transform.h"
#include "engine/input/Camera2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

class HitAreaTest : public ::testing::Test {
protected:
    HitAreaTest() {
        app.Services().Provide(std::make_shared<Renderer>(RendererOptions{RenderMode::Headless, 720, 1280}));
        auto cameraObject = GameObject::Create("Main Camera");
        camera = cameraObject->AddComponent<Camera2D>().get();
        camera->orthographicSize = 6.4f;  // 100 pixels per unit on a 1280-pixel-high screen
    }

    template <class T>
    T* Area(const std::string& name, Vec2 at, int order = 0) {
        auto object = GameObject::Create(name);
        object->GetTransform().SetLocalPosition(Vector3{at.x, at.y, 0});
        object->AddComponent<SpriteRenderer>()->sortingOrder = order;
        return object->AddComponent<T>().get();
    }

    Application app;
    Camera2D* camera = nullptr;
};

TEST_F(HitAreaTest, CameraMapsScreenPixelsToWorldUnitsAndBack) {
    EXPECT_EQ(camera->ScreenToWorldPoint({360, 640}), (Vec2{0, 0}));
    Vec2 world = camera->ScreenToWorldPoint({460, 540});
    EXPECT_NEAR(world.x, 1, 1e-5f);
    EXPECT_NEAR(world.y, 1, 1e-5f);
    camera->GetTransform().SetLocalPosition(Vector3{3, -2, -10});
    Vec2 screen = camera->WorldToScreenPoint({3.5f, -2});
    EXPECT_NEAR(screen.x, 410, 1e-3f);
    EXPECT_NEAR(screen.y, 640, 1e-3f);
    EXPECT_EQ(Camera2D::Main(), camera);
}

TEST_F(HitAreaTest, AreasFollowTheirTransformAndTheTopmostWins) {
    auto* box = Area<BoxHitArea2D>("Trunk", {2, 0});
    box->size = {2, 1};
    box->GetTransform().SetLocalEulerAngles(Vector3{0, 0, 90});  // now 1 wide and 2 high
    EXPECT_TRUE(box->OverlapPoint({2, 0.9f}));
    EXPECT_FALSE(box->OverlapPoint({2.9f, 0}));

    auto* low = Area<CircleHitArea2D>("Leaves", {0, 0}, 1);
    low->radius = 1;
    auto* high = Area<PolygonHitArea2D>("Fruit", {0, 0}, 5);
    high->points = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}};
    HitAreaWorld& world = HitAreaWorld::Current();
    EXPECT_EQ(world.OverlapPoint({0, 0}), high);
    EXPECT_EQ(world.OverlapPoint({0, 0.8f}), low);
    EXPECT_EQ(world.OverlapPointAll({0, 0}).size(), 2u);

    high->layer = 3;
    EXPECT_EQ(world.OverlapPoint({0, 0}, ~(1u << 3)), low);
    high->SetEnabled(false);
    EXPECT_EQ(world.OverlapPoint({0, 0}), low);
    EXPECT_EQ(world.OverlapPoint({5, 5}), nullptr);

    // A ray from the left meets the leaves before the trunk.
    auto hit = world.Raycast(Ray2D{{-5, 0}, {1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->area, low);
    EXPECT_NEAR(hit->distance, 4, 1e-4f);
    EXPECT_FALSE(world.Raycast(Ray2D{{-5, 0}, {1, 0}}, 3.5f));
    // A ray through a screen point asks what is under it.
    EXPECT_EQ(world.Raycast(camera->ScreenPointToRay({360 + 200, 640}))->area, box);
}

}  // namespace
}  // namespace engine
