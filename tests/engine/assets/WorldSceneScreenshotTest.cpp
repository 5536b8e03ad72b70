// The sample scene of the 2D world, loaded from its scene file and drawn offscreen at half
// the design size: a UI background behind the tree's sprites, two overlapping cows drawn as
// skeleton units, a kettle icon with its shower of particles under it, and a popup above
// everything.
#include <gtest/gtest.h>

#include "engine/anim/AnimComponentTypes.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ContentLoader.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Camera2D.h"
#include "engine/input/HitArea2D.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiComponentTypes.h"
#include "tests/support/ScreenshotCompare.h"

namespace engine {
namespace {

const std::filesystem::path kSource = ORCHARD_SOURCE_DIR;

class WorldSampleScene : public ::testing::Test {
protected:
    WorldSampleScene() {
        UISystemOptions options;
        options.renderer = RendererOptions{RenderMode::Offscreen, 360, 640};
        ui = &UISystem::Install(app, options);
        AssetLoader::Install(app, AssetLoaderOptions{kSource / "assets/addressable", kSource / "assets/resources"});
        ComponentRegistry& registry = ComponentRegistry::Install(app);
        RegisterUiComponentTypes(registry);
        RegisterAnimComponentTypes(registry);
        InstallSceneFiles(app);
        app.Scenes().LoadScene("WorldSample");
        app.RunFrames(30);  // half a second: the shower is falling, the cows turn their heads
    }

    Application app;
    UISystem* ui = nullptr;
};

TEST_F(WorldSampleScene, LooksAsCommitted) {
    EXPECT_GT(app.Scenes().FindFirstObjectOfType<ParticleEmitter>()->ParticleCount(), 3u);
    test::ExpectMatchesReference(kSource / "tests/engine/assets/fixtures/world_sample.png",
                                 [&](const std::string& path) { ui->GetRenderer().SaveScreenshot(path); });
}

TEST_F(WorldSampleScene, TapsFindWhatIsDrawnOnTop) {
    Camera2D* camera = Camera2D::Main();
    HitAreaWorld& world = HitAreaWorld::Current();
    // Where the front cow's body covers the rear cow's head (half-size screen pixels).
    HitArea2D* hit = world.OverlapPoint(camera->ScreenToWorldPoint(camera->WorldToScreenPoint({-0.5f, -3.0f})));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetGameObject().Name(), "CowFront");
    hit = world.OverlapPoint({0.6f, 2.0f});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetGameObject().Name(), "Tree");
}

}  // namespace
}  // namespace engine
