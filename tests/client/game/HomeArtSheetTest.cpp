// The home screen's art drawn by the engine itself, over the pasture background. The world
// sheet: the young tree stages, the grown tree idle, in blossom and in fruit with the
// level-up and watering effects, a cow idling and one eating, and the kettle tilted as it
// pours with its shower; it shows that bones, pivots, slot order and effect tuning put every
// part where the pictures were drawn to go. The UI sheet: every badge with its caption, the
// header chips, the nine-sliced progress bar, pills and bubble at the sizes the page uses, the
// chips, the board, the drop and the kettle with their labels, and the treasure box mid-wobble.
// And the pasture covers the whole canvas of every phone and tablet shape.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/anim/AnimComponentTypes.h"
#include "engine/anim/Animation.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ContentLoader.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Camera2D.h"
#include "engine/net/Picture.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiComponentTypes.h"
#include "tests/support/ScreenshotCompare.h"
#include "tests/support/TempFolder.h"

namespace {

const std::filesystem::path kSource = ORCHARD_SOURCE_DIR;

// An offscreen screen of the given pixel size with the engine's UI and animation types and the
// committed assets.
class ArtScreen {
public:
    ArtScreen(int width, int height) {
        engine::UISystemOptions options;
        options.renderer = engine::RendererOptions{engine::RenderMode::Offscreen, width, height};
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

    // Pixels of the last frame that show only the camera's clear colour, set to magenta here.
    int BarePixels() {
        const engine::Color bare{1, 0, 1, 1};
        engine::Camera2D::Main()->backgroundColor = bare;
        app.RunFrames(1);
        engine::testing::TempFolder folder;
        const std::string path = (folder.Path() / "screen.png").string();
        ui->GetRenderer().SaveScreenshot(path);
        std::ifstream in(path, std::ios::binary);
        std::ostringstream data;
        data << in.rdbuf();
        const engine::Picture picture = engine::DecodePicture(data.str());
        int count = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) count += (picture.PixelAt(x, y) >> 8) == 0xFF00FF;
        return count;
    }

    engine::Application app;
    engine::UISystem* ui = nullptr;
};

TEST(HomeArtSheet, TheWorldArtLooksAsCommitted) {
    ArtScreen screen(360, 640);
    screen.app.Scenes().LoadScene("HomeArtSheet");
    screen.app.RunFrames(45);  // three quarters of a second: sparkles out, the shower falling
    for (const char* effect : {"Trees/levelup", "Kettle/shower"})
        EXPECT_GT(screen.Find(effect).GetComponent<engine::ParticleEmitter>()->ParticleCount(), 3u) << effect;
    screen.ExpectMatches("home_art_sheet.png");
}

TEST(HomeArtSheet, TheUiArtLooksAsCommitted) {
    ArtScreen screen(360, 640);
    screen.app.Scenes().LoadScene("HomeArtHud");
    screen.app.RunFrames(1);
    auto* treasure = screen.Find("Hud/UITreasure/img").GetComponent<engine::Animation>();
    ASSERT_TRUE(treasure->Play("treasure_loop"));
    screen.app.RunFrames(9);  // 0.15 s: the box leans into its first wobble
    screen.ExpectMatches("home_art_hud.png");
}

TEST(HomeArtSheet, ThePastureCoversTheCanvasOfEveryPhoneAndTabletShape) {
    // 16:9, 19.5:9, 20:9, 8:3 (the tallest the picture covers), 3:4 and 0.84 (the widest).
    const std::pair<int, int> sizes[] = {{360, 640}, {360, 780}, {360, 800}, {300, 800}, {480, 640}, {540, 640}};
    for (const auto& [width, height] : sizes) {
        ArtScreen screen(width, height);
        screen.app.Scenes().LoadScene("HomeArtSheet");
        EXPECT_EQ(screen.BarePixels(), 0) << width << " x " << height;
    }
}

}  // namespace
