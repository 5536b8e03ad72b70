// Offscreen pictures of the loading page and the privacy popup against committed references.
// ORCHARD_UPDATE_REFERENCES=1 rewrites the references instead of comparing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "client/startup/UILoading.h"
#include "engine/core/SceneManager.h"
#include "engine/net/Picture.h"
#include "engine/ui/RectTransform.h"
#include "tests/integration/StartupFixture.h"
#include "tests/support/ScreenshotCompare.h"

namespace startup_test {
namespace {

namespace fs = std::filesystem;

engine::Picture ReadPicture(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return engine::DecodePicture(bytes.str());
}

// The bar's orange fill, in either of its two shades.
bool IsFillColour(std::uint32_t rgba) {
    int r = static_cast<int>(rgba >> 24), g = static_cast<int>((rgba >> 16) & 0xff),
        b = static_cast<int>((rgba >> 8) & 0xff);
    return r > 200 && g > 90 && g < 170 && b < 70;
}

class StartupScreens : public StartupFixture {
protected:
    // Writes the last frame and compares it with the reference of that name.
    void ExpectMatchesReference(const std::string& name) {
        engine::test::ExpectMatchesReference(
            std::filesystem::path(ORCHARD_SOURCE_DIR) / "tests/integration/references" / (name + ".png"),
            [&](const std::string& path) {
                Ok({{"cmd", "screenshot"}, {"file", path}});
            });
    }

    UILoading* Loading() { return App().Scenes().FindFirstObjectOfType<UILoading>(); }
};

TEST_F(StartupScreens, LoadingPageAndPrivacyPopupLookAsCommitted) {
    StartClient(ClientMode::Offscreen);
    m_Host->Boot();
    ASSERT_TRUE(StepUntil([&] { return Loading() != nullptr; }));
    // Before the consent is asked: the page alone, its bar at 0%.
    Ok({{"cmd", "frames"}, {"n", 2}});
    ExpectMatchesReference("loading_page");

    ASSERT_TRUE(StepUntil([&] { return Exists("//UIPrivacyPopup/panel/agreeButton"); }));
    Ok({{"cmd", "frames"}, {"n", 10}});
    ExpectMatchesReference("privacy_popup");
}

TEST_F(StartupScreens, TheLoadingBarsFillStaysInsideItsRoundedTrack) {
    StartClient(ClientMode::Offscreen);
    m_Host->Boot();
    ASSERT_TRUE(StepUntil([&] { return Loading() != nullptr; }));
    UILoading* loading = Loading();
    auto* bar = dynamic_cast<engine::RectTransform*>(loading->progressImage->Parent());
    ASSERT_NE(bar, nullptr);
    const engine::Picture track =
        ReadPicture(fs::path(ORCHARD_SOURCE_DIR) / "assets/addressable/Assets/Orchard/Startup/Textures/bar_track.png");
    const fs::path shot = DataDir() / "bar.png";
    // One frame each, so that all are drawn before the consent popup covers the page.
    for (float progress : {0.0f, 0.5f, 1.0f}) {
        loading->SetProgressValue(progress);
        Ok({{"cmd", "frames"}, {"n", 1}});
        Ok({{"cmd", "screenshot"}, {"file", shot.string()}});
        const engine::Picture screen = ReadPicture(shot);
        const engine::RectF rect = bar->ScreenRect();
        int outside = 0;
        int fill = 0;
        for (int y = 0; y < track.height; ++y) {
            for (int x = 0; x < track.width; ++x) {
                int sx = static_cast<int>(rect.x) + x * static_cast<int>(rect.w) / track.width;
                int sy = static_cast<int>(rect.y) + y * static_cast<int>(rect.h) / track.height;
                if (!IsFillColour(screen.PixelAt(sx, sy))) continue;
                ++fill;
                if ((track.PixelAt(x, y) & 0xff) < 128) ++outside;
            }
        }
        EXPECT_GT(fill, 0) << "progress " << progress << ": the fill was found";
        EXPECT_EQ(outside, 0) << "progress " << progress << ": fill pixels outside the track";
    }
}

}  // namespace
}  // namespace startup_test
