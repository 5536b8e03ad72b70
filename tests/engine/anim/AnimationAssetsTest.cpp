/*
 * Loads animation documents by address from a small folder written to disk for each test. The
 * fixture writes good and bad files, then installs the asset loader on the application, which has
 * to happen before the first load. Loads are asynchronous, so helpers run the application until a
 * result is there. A missing clip comes back as null, while content that cannot be used makes the
 * result throw.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/anim/AnimationAssets.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Application.h"
#include "tests/support/FrameWait.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class AnimationAssets : public ::testing::Test {
protected:
    AnimationAssets() {
        // The random number keeps test processes that run side by side out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("orchard-anim-" + std::to_string(std::random_device{}()));
        Write("UI/Animations/popup_open.json",
              R"({"curves": [{"property": "localScale.x", "keys": [{"t": 0, "v": 0}, {"t": 0.25, "v": 1}]}]})");
        Write("Game/Tree/tree.json", R"({"bones": [{"name": "root"}], "animations": {"idle": {"duration": 1}}})");
        Write("Game/Particles/shower.json", R"({"rate": 30, "looping": true})");
        Write("Game/Particles/broken.json", R"({"rate": -1})");
        Write("Game/Audios/levelup.txt", "not a document");
        AssetLoader::Install(app, AssetLoaderOptions{folder, folder});
    }
    ~AnimationAssets() override {
        std::error_code ec;
        // The application is still alive here, since members are destroyed after this body. The
        // overload with an error code reports a failed removal without throwing, and an exception
        // leaving a destructor would end the process.
        fs::remove_all(folder, ec);
    }
    void Write(const std::string& address, const std::string& text) {
        fs::create_directories((folder / address).parent_path());
        std::ofstream(folder / address) << text;
    }

    fs::path folder;
    Application app;
};

TEST_F(AnimationAssets, LoadsClipsSkeletonsAndParticlesByAddress) {
    auto clip = test::AwaitResult(app, LoadAnimationClipAsync("UI/Animations/popup_open.json"));
    ASSERT_NE(clip, nullptr);
    // The document has no name member, so the clip takes its file's name without folder and
    // extension.
    EXPECT_EQ(clip->Name(), "popup_open");
    EXPECT_DOUBLE_EQ(clip->Length(), 0.25);
    auto skeleton = test::AwaitResult(app, LoadSkeletonAsync("Game/Tree/tree.json"));
    ASSERT_NE(skeleton, nullptr);
    EXPECT_NE(skeleton->FindAnimation("idle"), nullptr);
    auto particles = test::AwaitResult(app, LoadParticleSettingsAsync("Game/Particles/shower.json"));
    ASSERT_TRUE(particles.has_value());
    EXPECT_FLOAT_EQ(particles->rate, 30);
    EXPECT_EQ(test::AwaitResult(app, LoadAnimationClipAsync("UI/Animations/missing.json")), nullptr);
}

TEST_F(AnimationAssets, BadContentFailsNamingTheFile) {
    auto broken = LoadParticleSettingsAsync("Game/Particles/broken.json");
    // Only waits for the load to end, so that the failure comes out of Result() inside the try
    // block.
    ASSERT_TRUE(test::RunUntilCompleted(app, broken));
    try {
        broken.Result();
        ADD_FAILURE() << "accepted a negative rate";
    } catch (const AnimationFormatError& e) {
        // The message must give both the address and the member.
        EXPECT_NE(std::string(e.what()).find("Game/Particles/broken.json: rate"), std::string::npos) << e.what();
    }
    auto text = LoadSkeletonAsync("Game/Audios/levelup.txt");
    ASSERT_TRUE(test::RunUntilCompleted(app, text));
    // Text that is no document at all fails as a load error, not as the format error a bad value
    // gives.
    EXPECT_THROW(text.Result(), AssetLoadError);
}

}  // namespace
}  // namespace engine
