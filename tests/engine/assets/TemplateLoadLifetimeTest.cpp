// Template loads whose referenced pictures are still loading when the asset loader goes,
// with the application or on its own. The load must stop with a cancellation and never
// touch the loader again (AddressSanitizer shows the use after free when it does).
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/async/Cancellation.h"
#include "engine/core/Services.h"
#include "tests/engine/assets/ContentFixture.h"

namespace engine::test {
namespace {

constexpr int kPictures = 6;
constexpr const char* kPage = "Pages/Pictures.prefab";

class TemplateLoadLifetime : public ::testing::Test {
protected:
    TemplateLoadLifetime() {
        std::random_device seed;
        folder = fs::temp_directory_path() / ("orchard-template-lifetime-" + std::to_string(seed()));
        fs::path addressable = folder / "addressable";
        fs::create_directories(addressable / "Textures");
        fs::create_directories(addressable / "Pages");
        fs::create_directories(folder / "builtin");
        std::string children;
        for (int i = 0; i < kPictures; ++i) {
            std::string name = "p" + std::to_string(i);
            fs::copy_file(SourceAssets() / "addressable/Assets/Orchard/Samples/Textures/panel.png",
                          addressable / "Textures" / (name + ".png"));
            if (i) children += ",";
            children += R"({"name": ")" + name + R"(", "components": [{"$type": "Image", "sprite": "Textures/)" + name +
                        R"(.png"}]})";
        }
        std::ofstream(addressable / kPage) << R"({"name": "Pictures", "children": [)" << children << "]}";
        app.emplace();
        InstallServices();
    }
    ~TemplateLoadLifetime() override {
        app.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    void InstallServices() {
        UISystemOptions options;
        options.renderer = RendererOptions{RenderMode::Headless, 720, 1280};
        UISystem::Install(*app, options);
        AssetLoader::Install(*app, AssetLoaderOptions{folder / "addressable", folder / "builtin"});
        RegisterUiComponentTypes(ComponentRegistry::Install(*app));
    }

    // The template's own document is loaded first, so that the load returned here is already
    // waiting on its first picture.
    Task<std::shared_ptr<const ObjectTemplate>> StartLoadWaitingOnPictures() {
        EXPECT_NE(AwaitResult(*app, AssetLoader::Current().LoadAsync(kPage)), nullptr);
        auto load = LoadTemplateAsync(kPage);
        EXPECT_FALSE(load.IsCompleted());
        return load;
    }

    static void ExpectCancelled(const Task<std::shared_ptr<const ObjectTemplate>>& load) {
        ASSERT_TRUE(load.IsCompleted());
        try {
            load.Result();
            ADD_FAILURE() << "the template loaded without its loader";
        } catch (const OperationCanceledError&) {
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the load failed with something other than a cancellation: " << e.what();
        }
    }

    fs::path folder;
    std::optional<Application> app;
};

TEST_F(TemplateLoadLifetime, ApplicationEndingWhilePicturesLoadCancelsTheTemplateLoad) {
    auto load = StartLoadWaitingOnPictures();
    app.reset();
    ExpectCancelled(load);
}

TEST_F(TemplateLoadLifetime, PictureArrivingAfterTheLoaderWasRemovedCancelsTheTemplateLoad) {
    auto load = StartLoadWaitingOnPictures();
    // Once the read thread has read the first picture, removing the loader joins that read,
    // whose completion is then already posted: the picture arrives with the loader gone.
    // The loader reads the template's document and then that picture.
    const AssetFolder& files = AssetLoader::Current().Addressable();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (files.FilesRead() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(files.FilesRead(), 2u) << "the first picture was never read";
    app->Services().Remove<AssetLoader>();
    EXPECT_TRUE(RunUntilCompleted(*app, load, 5));
    ExpectCancelled(load);

    // A new loader serves the same template in full.
    AssetLoader::Install(*app, AssetLoaderOptions{folder / "addressable", folder / "builtin"});
    auto loaded = AwaitResult(*app, LoadTemplateAsync(kPage));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Assets().size(), static_cast<std::size_t>(kPictures));
}

}  // namespace
}  // namespace engine::test
