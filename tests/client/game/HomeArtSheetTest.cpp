// The home screen's art drawn by the engine itself, over the pasture background. The world
// sheet: the young tree stages, the grown tree idle, in blossom and in fruit with the
// level-up and watering effects, a cow idling and one eating, and the kettle tilted as it
// pours with its shower; it shows that bones, pivots, slot order and effect tuning put every
// part where the pictures were drawn to go. The UI sheet: every badge with its caption, the
// header chips, the nine-sliced progress bar, pills and bubble at the sizes the page uses, the
// chips, the board, the drop and the kettle with their labels, and the treasure box mid-wobble.
#include <gtest/gtest.h>

#include "engine/anim/AnimComponentTypes.h"
#include "engine/anim/Animation.h"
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

class HomeArtSheet : public ::testing::Test {
protected:
    HomeArtSheet() {
        engine::UISystemOptions options;
        options.renderer = engine::RendererOptions{engine::RenderMode::Offscreen, 360, 640};
        ui = &engine::UISystem::Install(app, options);
        engine::AssetLoader::Install(
            app, engine::AssetLoaderOptions{kSource / "assets/addressable", kSource / "assets/resources"});
        engine::ComponentRegistry& registry = engine::ComponentRegistry::Install(app);
        engine::RegisterUiComponentTypes(registry);
        engine::RegisterAnimComponentTypes(registry);
        engine::InstallSceneFiles(app);
    }

    engine::GameObject& Find(const char* path) {
        engine::GameObject* object = app.Scenes().ActiveScene().Find(path);
        if (!object) throw std::runtime_error(std::string("no object ") + path);
        return *object;
    }

    void ExpectMatches(const char* reference) {
        engine::test::ExpectMatchesReference(kSource / "tests/client/game/references" / reference,
                                             [&](const std::string& path) { ui->GetRenderer().SaveScreenshot(path); });
    }

    engine::Application app;
    engine::UISystem* ui = nullptr;
};

TEST_F(HomeArtSheet, TheWorldArtLooksAsCommitted) {
    app.Scenes().LoadScene("HomeArtSheet");
    app.RunFrames(45);  // three quarters of a second: sparkles out, the shower falling
    for (const char* effect : {"Trees/levelup", "Kettle/shower"})
        EXPECT_GT(Find(effect).GetComponent<engine::ParticleEmitter>()->ParticleCount(), 3u) << effect;
    ExpectMatches("home_art_sheet.png");
}

TEST_F(HomeArtSheet, TheUiArtLooksAsCommitted) {
    app.Scenes().LoadScene("HomeArtHud");
    app.RunFrames(1);
    auto* treasure = Find("Hud/UITreasure/img").GetComponent<engine::Animation>();
    ASSERT_TRUE(treasure->Play("treasure_loop"));
    app.RunFrames(9);  // 0.15 s: the box leans into its first wobble
    ExpectMatches("home_art_hud.png");
}

}  // namespace
