/*
 * Builds small scenes on a headless 720 by 1280 screen and checks which hit area answers a point
 * or a ray. The fixture provides the renderer and the main camera, and its helper makes one object
 * carrying both a sprite renderer and an area. The tests then query the current hit area world,
 * whose answer must follow transforms, enabled state, layer masks and the draw order of the
 * renderers. Objects made earlier in a test still count in its later queries unless they are
 * disabled or deactivated.
 */
#include "engine/input/HitArea2D.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Services.h"
#include "engine/core/Transform.h"
#include "engine/input/Camera2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldDrawOrder.h"

namespace engine {
namespace {

class HitAreaTest : public ::testing::Test {
protected:
    // The renderer is provided before the camera is made. Its size puts the screen centre at pixel
    // (360, 640), which the expected values below rely on.
    HitAreaTest() {
        app.Services().Provide(std::make_shared<Renderer>(RendererOptions{RenderMode::Headless, 720, 1280}));
        auto cameraObject = GameObject::Create("Main Camera");
        camera = cameraObject->AddComponent<Camera2D>().get();
        // This is half the visible height in world units: 1280 / (2 * 6.4) = 100.
        camera->orthographicSize = 6.4f;  // 100 pixels per unit on a 1280-pixel-high screen
    }

    // The sprite order ranks the area against others at the same point. The handle here is local,
    // so callers depend on the object living on after it is released.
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
    // Screen y grows downwards and world y upwards: (460 - 360) / 100 = 1 and (640 - 540) / 100 =
    // 1.
    Vec2 world = camera->ScreenToWorldPoint({460, 540});
    EXPECT_NEAR(world.x, 1, 1e-5f);
    EXPECT_NEAR(world.y, 1, 1e-5f);
    camera->GetTransform().SetLocalPosition(Vector3{3, -2, -10});
    // Half a unit right of the moved camera is 50 pixels right of the centre, 360 + 50 = 410.
    Vec2 screen = camera->WorldToScreenPoint({3.5f, -2});
    EXPECT_NEAR(screen.x, 410, 1e-3f);
    EXPECT_NEAR(screen.y, 640, 1e-3f);
    EXPECT_EQ(Camera2D::Main(), camera);
}

TEST_F(HitAreaTest, AreasFollowTheirTransformAndTheTopmostWins) {
    auto* box = Area<BoxHitArea2D>("Trunk", {2, 0});
    box->size = {2, 1};
    box->GetTransform().SetLocalEulerAngles(Vector3{0, 0, 90});  // now 1 wide and 2 high
    // The turned box spans x 1.5 to 2.5 and y -1 to 1. Unturned it would span x 1 to 3 and y -0.5
    // to 0.5, and both results would flip.
    EXPECT_TRUE(box->OverlapPoint({2, 0.9f}));
    EXPECT_FALSE(box->OverlapPoint({2.9f, 0}));

    auto* low = Area<CircleHitArea2D>("Leaves", {0, 0}, 1);
    low->radius = 1;
    auto* high = Area<PolygonHitArea2D>("Fruit", {0, 0}, 5);
    high->points = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}};
    HitAreaWorld& world = HitAreaWorld::Current();
    EXPECT_EQ(world.OverlapPoint({0, 0}), high);
    // The triangle ends at y = 0.5, so only the circle of radius 1 reaches this point.
    EXPECT_EQ(world.OverlapPoint({0, 0.8f}), low);
    EXPECT_EQ(world.OverlapPointAll({0, 0}).size(), 2u);

    high->layer = 3;
    // The mask holds one bit per layer. Clearing bit 3 skips the triangle and lets the circle
    // under it answer.
    EXPECT_EQ(world.OverlapPoint({0, 0}, ~(1u << 3)), low);
    high->SetEnabled(false);
    EXPECT_EQ(world.OverlapPoint({0, 0}), low);
    EXPECT_EQ(world.OverlapPoint({5, 5}), nullptr);

    // A ray from the left meets the leaves before the trunk.
    auto hit = world.Raycast(Ray2D{{-5, 0}, {1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->area, low);
    // The ray starts at x = -5 and enters the circle at x = -1. A limit of 3.5 ends it before
    // that.
    EXPECT_NEAR(hit->distance, 4, 1e-4f);
    EXPECT_FALSE(world.Raycast(Ray2D{{-5, 0}, {1, 0}}, 3.5f));
    // A ray through a screen point asks what is under it.
    EXPECT_EQ(world.Raycast(camera->ScreenPointToRay({360 + 200, 640}))->area, box);
}

TEST_F(HitAreaTest, AnAreaScaledToZeroCatchesNothing) {
    auto* stage = Area<BoxHitArea2D>("Stage", {0, 0});
    HitAreaWorld& world = HitAreaWorld::Current();
    // A zero on either axis collapses the box to a line or a point. It must then miss its own
    // centre, a distant point and a ray through it.
    for (Vector3 scale : {Vector3{0, 0, 1}, Vector3{0, 1, 1}, Vector3{1, 0, 1}}) {
        stage->GetTransform().SetLocalScale(scale);
        EXPECT_EQ(world.OverlapPoint({0, 0}), nullptr);
        EXPECT_EQ(world.OverlapPoint({300, -40}), nullptr);
        EXPECT_FALSE(world.Raycast(Ray2D{{-5, 0}, {1, 0}}));
    }
    stage->GetTransform().SetLocalScale(Vector3{0.01f, 0.01f, 1});  // a pop-in on its way up
    EXPECT_EQ(world.OverlapPoint({0, 0}), stage);
    EXPECT_EQ(world.OverlapPoint({0.2f, 0}), nullptr);
}

TEST_F(HitAreaTest, TheAreaDrawnOnTopWins) {
    HitAreaWorld& world = HitAreaWorld::Current();
    // A later drawing layer beats any order on an earlier one.
    auto* window = Area<BoxHitArea2D>("Window", {0, 0}, -5);
    window->GetGameObject().GetComponent<SpriteRenderer>()->sortingLayerName = "Window";
    auto* ground = Area<BoxHitArea2D>("Ground", {0, 0}, 50);
    EXPECT_EQ(world.OverlapPoint({0, 0}), window);
    // Both leave the queries from here on, which the count of four further down depends on.
    ground->GetGameObject().SetActive(false);
    window->GetGameObject().SetActive(false);

    // An area on an object without a renderer ranks by the renderers drawn below it.
    auto tree = GameObject::Create("Tree");
    auto* treeArea = tree->AddComponent<BoxHitArea2D>().get();
    // The child's order 3 ranks the tree's area, above the cow at 2 until the cow moves to 4.
    GameObject::Create("stage", *tree)->AddComponent<SpriteRenderer>()->sortingOrder = 3;
    auto* cow = Area<BoxHitArea2D>("Cow", {0, 0}, 2);
    EXPECT_EQ(world.OverlapPoint({0, 0}), treeArea);
    cow->GetGameObject().GetComponent<SpriteRenderer>()->sortingOrder = 4;
    EXPECT_EQ(world.OverlapPoint({0, 0}), cow);

    // At an equal layer and order the renderer enabled last draws on top, whichever area
    // was enabled last.
    auto* first = Area<BoxHitArea2D>("First", {0, 0}, 9);
    auto* second = Area<BoxHitArea2D>("Second", {0, 0}, 9);
    // Toggling the area does not touch its renderer, so Second, whose renderer was enabled later,
    // stays on top.
    first->SetEnabled(false);
    first->SetEnabled(true);
    EXPECT_EQ(world.OverlapPoint({0, 0}), second);
    // These are Tree, Cow, First and Second.
    EXPECT_EQ(world.OverlapPointAll({0, 0}).size(), 4u);

    // An area that nothing draws at ranks under every drawn one.
    auto* bare = GameObject::Create("Bare")->AddComponent<BoxHitArea2D>().get();
    EXPECT_EQ(world.OverlapPointAll({0, 0}).back(), bare);
}

TEST_F(HitAreaTest, AnAreaInASortingGroupRanksWithTheGroup) {
    HitAreaWorld& world = HitAreaWorld::Current();
    auto front = GameObject::Create("FrontCow");
    // Group orders are compared before the orders inside them: the body at 0 in group 1 beats the
    // head at 10 in group 0.
    front->AddComponent<SortingGroup>()->sortingOrder = 1;
    auto* frontBody = GameObject::Create("body", *front)->AddComponent<BoxHitArea2D>().get();
    frontBody->GetGameObject().AddComponent<SpriteRenderer>()->sortingOrder = 0;
    auto rear = GameObject::Create("RearCow");
    rear->AddComponent<SortingGroup>()->sortingOrder = 0;
    auto* rearHead = GameObject::Create("head", *rear)->AddComponent<BoxHitArea2D>().get();
    rearHead->GetGameObject().AddComponent<SpriteRenderer>()->sortingOrder = 10;
    EXPECT_EQ(world.OverlapPoint({0, 0}), frontBody);

    WorldDrawKey head, body;
    // The key comes back through the second argument, and the result tells whether one was found.
    // The smaller key is drawn earlier, so it lies underneath.
    ASSERT_TRUE(TopDrawKeyOf(rearHead->GetGameObject(), head));
    ASSERT_TRUE(TopDrawKeyOf(frontBody->GetGameObject(), body));
    EXPECT_LT(head, body);
}

}  // namespace
}  // namespace engine
