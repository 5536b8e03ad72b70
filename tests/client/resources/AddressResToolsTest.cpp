/*
 * Checks how short asset paths become full ones and how loads hand over their results, against the
 * assets folder of the source tree. The fixture sets up one Application with a headless UI system,
 * the component registry and the asset loader. The load tests then await each task inside that
 * application and compare what the awaiter and the callback received.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "client/resources/AddressResTools.h"
#include "client/resources/ProjectSettings.h"
#include "client/resources/ResUtility.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Application.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiComponentTypes.h"
#include "tests/support/FrameWait.h"

namespace {

namespace fs = std::filesystem;

class AddressResToolsTest : public ::testing::Test {
protected:
    AddressResToolsTest() {
        engine::UISystemOptions options;
        // Headless mode needs no window, and the size equals the target screen size the shipped
        // settings are expected to hold.
        options.renderer = engine::RendererOptions{engine::RenderMode::Headless, 720, 1280};
        engine::UISystem::Install(app, options);
        auto& registry = engine::ComponentRegistry::Install(app);
        engine::RegisterUiComponentTypes(registry);
        // Component types are registered before the loader is installed, so they are known by the
        // time the first asset is read.
        ProjectSettings::RegisterType(registry);
        fs::path assets = fs::path(ORCHARD_SOURCE_DIR) / "assets";
        engine::AssetLoader::Install(app, engine::AssetLoaderOptions{assets / "addressable", assets / "resources"});
    }
    engine::Application app;
};

TEST_F(AddressResToolsTest, ShippedSettingsGiveTheRootAndTheCanvasSize) {
    const ProjectSettings& settings = ProjectSettings::Instance();
    EXPECT_EQ(settings.AssetsKeyPath(), "Assets/Orchard");
    EXPECT_EQ(settings.targetScreenSize.x, 720);
    EXPECT_EQ(settings.targetScreenSize.y, 1280);
    EXPECT_TRUE(settings.clearUIOnSceneLoad);
    // Both calls must give the same object, not merely equal settings.
    EXPECT_EQ(&ProjectSettings::Instance(), &settings);

    struct Case {
        const char* path;
        const char* asset;
        const char* page;
    };
    // The page path gets .prefab appended even when the name already has an extension, so
    // TreeConfig.asset turns into TreeConfig.asset.prefab.
    for (const Case& c :
         {Case{"Redeem/RedeemPage", "Assets/Orchard/Redeem/RedeemPage", "Assets/Orchard/Redeem/RedeemPage.prefab"},
          Case{"Game/TreeConfig.asset", "Assets/Orchard/Game/TreeConfig.asset",
               "Assets/Orchard/Game/TreeConfig.asset.prefab"}}) {
        EXPECT_EQ(ResUtility::GetAddressAssetPath(c.path), c.asset);
        EXPECT_EQ(ResUtility::GetAddressTemplatePath(c.path), c.page);
    }
}

TEST_F(AddressResToolsTest, LoadsGiveTheAssetToTheAwaiterAndTheCallbackOrNothing) {
    std::shared_ptr<engine::PictureAsset> handed;
    auto picture = engine::test::AwaitResult(
        app,
        AddressResTools::LoadAsset<engine::PictureAsset>(
            "Common/Textures/default_avatar.png", [&](const std::shared_ptr<engine::PictureAsset>& a) { handed = a; }));
    ASSERT_NE(picture, nullptr);
    // This compares pointers: awaiter and callback share one asset and neither gets a copy.
    EXPECT_EQ(picture, handed);
    EXPECT_EQ(picture->GetPicture().width, 128);

    // The flag tells a callback that was given null from one that never ran.
    bool called = false;
    auto missing = engine::test::AwaitResult(
        app, AddressResTools::LoadAsset<engine::PictureAsset>("Common/Textures/none.png",
                                                              [&](const std::shared_ptr<engine::PictureAsset>& a) {
                                                                  called = true;
                                                                  EXPECT_EQ(a, nullptr);
                                                              }));
    EXPECT_EQ(missing, nullptr);
    EXPECT_TRUE(called);
    // An asset of another kind than asked for is nothing too.
    EXPECT_EQ(engine::test::AwaitResult(
                  app, AddressResTools::LoadAsset<engine::TextAsset>("Common/Textures/default_avatar.png")),
              nullptr);
    // A missing template ends in null as well, with no exception to catch.
    EXPECT_EQ(engine::test::AwaitResult(app, AddressResTools::LoadTemplate("Common/NoSuchPage")), nullptr);
}

}  // namespace
