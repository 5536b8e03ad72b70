// The home screen's animated art drawn by the engine itself: the young tree stages, the grown
// tree idle, in blossom and in fruit with the level-up and watering effects, a cow idling and
// one eating, and the kettle tilted as it pours with its shower, over the pasture background.
// The offscreen picture shows that bones, pivots, slot order and effect tuning put every part
// where the pictures were drawn to go.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/anim/AnimComponentTypes.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ContentLoader.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiComponentTypes.h"
#include "tests/support/ScreenshotCompare.h"

namespace {

const std::filesystem::path kSource = ORCHARD_SOURCE_DIR;

TEST(HomeArtSheet, LooksAsCommitted) {
    engine::Application app;
    engine::UISystemOptions options;
    options.renderer = engine::RendererOptions{engine::RenderMode::Offscreen, 360, 640};
    engine::UISystem& ui = engine::UISystem::Install(app, options);
    engine::AssetLoader::Install(
        app, engine::AssetLoaderOptions{kSource / "assets/addressable", kSource / "assets/resources"});
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Install(app);
    engine::RegisterUiComponentTypes(registry);
    engine::RegisterAnimComponentTypes(registry);
    engine::InstallSceneFiles(app);
    app.Scenes().LoadScene("HomeArtSheet");
    app.RunFrames(45);  // three quarters of a second: sparkles out, the shower falling
    for (const char* effect : {"Trees/levelup", "Kettle/shower"}) {
        engine::GameObject* object = app.Scenes().ActiveScene().Find(effect);
        ASSERT_NE(object, nullptr) << effect;
        EXPECT_GT(object->GetComponent<engine::ParticleEmitter>()->ParticleCount(), 3u) << effect;
    }
    engine::test::ExpectMatchesReference(kSource / "tests/client/game/references/home_art_sheet.png",
                                         [&](const std::string& path) { ui.GetRenderer().SaveScreenshot(path); });
}

}  // namespace
