// Offscreen pictures of the loading page and the privacy popup against committed references.
// ORCHARD_UPDATE_REFERENCES=1 rewrites the references instead of comparing.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "client/startup/UILoading.h"
#include "engine/core/SceneManager.h"
#include "tests/integration/StartupFixture.h"

namespace startup_test {
namespace {

int ChannelDiff(Uint32 a, Uint32 b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    }
    return worst;
}

class StartupScreens : public StartupFixture {
protected:
    // Writes the last frame and compares it with the reference of that name.
    void ExpectMatchesReference(const std::string& name) {
        const std::string reference = std::string(ORCHARD_SOURCE_DIR) + "/tests/integration/references/" + name + ".png";
        if (std::getenv("ORCHARD_UPDATE_REFERENCES")) {
            Ok({{"cmd", "screenshot"}, {"file", reference}});
            return;
        }
        const std::string shot =
            (std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()) + ".png")).string();
        Ok({{"cmd", "screenshot"}, {"file", shot}});
        SDL_Surface* expectedRaw = IMG_Load(reference.c_str());
        SDL_Surface* actualRaw = IMG_Load(shot.c_str());
        ASSERT_NE(expectedRaw, nullptr) << IMG_GetError();
        ASSERT_NE(actualRaw, nullptr) << IMG_GetError();
        SDL_Surface* expected = SDL_ConvertSurfaceFormat(expectedRaw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_Surface* actual = SDL_ConvertSurfaceFormat(actualRaw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(expectedRaw);
        SDL_FreeSurface(actualRaw);
        ASSERT_EQ(actual->w, expected->w);
        ASSERT_EQ(actual->h, expected->h);
        // Font rasterisers differ by a shade at glyph edges; shapes, colours and placement must not.
        int off = 0;
        for (int y = 0; y < actual->h; ++y) {
            auto* a = reinterpret_cast<Uint32*>(static_cast<Uint8*>(actual->pixels) + y * actual->pitch);
            auto* e = reinterpret_cast<Uint32*>(static_cast<Uint8*>(expected->pixels) + y * expected->pitch);
            for (int x = 0; x < actual->w; ++x) off += ChannelDiff(a[x], e[x]) > 32 ? 1 : 0;
        }
        const double share = static_cast<double>(off) / (actual->w * actual->h);
        EXPECT_LT(share, 0.005) << off << " pixels differ from " << reference << "; the new picture is " << shot;
        SDL_FreeSurface(expected);
        SDL_FreeSurface(actual);
        if (share < 0.005) std::filesystem::remove(shot);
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

}  // namespace
}  // namespace startup_test
