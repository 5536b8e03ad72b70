#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "client/rewards/UIBindPopup.h"
#include "client/rewards/UIGuideToastPopup.h"
#include "client/rewards/UIRemindPopup.h"
#include "client/rewards/UIToastPopup.h"
#include "tests/client/framework/FrameworkFixture.h"

namespace client_test {
namespace {

const std::filesystem::path kReferences = std::filesystem::path(ORCHARD_SOURCE_DIR) / "tests/client/rewards/references";

// The four common popups drawn offscreen over the meadow green of the game's background.
class PopupScreenshotTest : public FrameworkFixture {
protected:
    PopupScreenshotTest() : FrameworkFixture(true, engine::RenderMode::Offscreen) {
        engine::UISystem::Current()->GetRenderer().SetClearColor(*engine::Color::Parse("#A8DB6A"));
    }

    // Opens through `open`, lets `settle` seconds of game time pass, and compares the frame
    // with the committed reference; ORCHARD_UPDATE_REFERENCES=1 rewrites the reference.
    void ExpectLooksLikeReference(const std::string& name, const std::function<void()>& open, double settle) {
        Await(Manager().PreloadUI({"Common/" + name}));
        open();
        double start = app.Frame().time;
        app.RunUntil([&] { return app.Frame().time - start >= settle; }, 1000);
        auto& renderer = engine::UISystem::Current()->GetRenderer();
        std::filesystem::path reference = kReferences / (name + ".png");
        if (std::getenv("ORCHARD_UPDATE_REFERENCES")) {
            std::filesystem::create_directories(kReferences);
            renderer.SaveScreenshot(reference.string());
            GTEST_SKIP() << "reference written to " << reference;
        }
        SDL_Surface* actual = renderer.ReadPixels();
        SDL_Surface* loaded = IMG_Load(reference.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_EQ(actual->w, expected->w);
        ASSERT_EQ(actual->h, expected->h);
        // Glyph edges may differ by a shade between font rasterisers; shapes, colours and
        // placement must not.
        int off = 0;
        for (int y = 0; y < actual->h; ++y) {
            auto* a = reinterpret_cast<Uint32*>(static_cast<Uint8*>(actual->pixels) + y * actual->pitch);
            auto* e = reinterpret_cast<Uint32*>(static_cast<Uint8*>(expected->pixels) + y * expected->pitch);
            for (int x = 0; x < actual->w; ++x) {
                int worst = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    worst = std::max(worst, std::abs(static_cast<int>((a[x] >> shift) & 0xFF) -
                                                     static_cast<int>((e[x] >> shift) & 0xFF)));
                }
                off += worst > 32 ? 1 : 0;
            }
        }
        double share = static_cast<double>(off) / (actual->w * actual->h);
        EXPECT_LT(share, 0.005) << name << ": " << off << " pixels differ";
        if (share >= 0.005) {
            auto shot = std::filesystem::temp_directory_path() / (name + "-actual.png");
            IMG_SavePNG(actual, shot.c_str());
            ADD_FAILURE() << "the picture drawn now is " << shot;
        }
        SDL_FreeSurface(actual);
        SDL_FreeSurface(expected);
    }
};

TEST_F(PopupScreenshotTest, ToastMatchesItsReference) {
    ExpectLooksLikeReference("UIToastPopup", [] { UIToastPopup::Show("领取成功，水滴+500g"); }, 0.5);
}

TEST_F(PopupScreenshotTest, ReminderMatchesItsReference) {
    ExpectLooksLikeReference("UIRemindPopup", [this] { Await(UIRemindPopup::Show("今日的红包已经领完啦，明天再来吧！")); }, 0.2);
}

TEST_F(PopupScreenshotTest, BindPopupMatchesItsReference) {
    ExpectLooksLikeReference(
        "UIBindPopup", [this] { Await(UIBindPopup::Show("提现前需要先绑定"))->SetBindType(UIBindType::Alipay); }, 0.2);
}

TEST_F(PopupScreenshotTest, GuideToastMatchesItsReference) {
    ExpectLooksLikeReference(
        "UIGuideToastPopup", [] { UIGuideToastPopup::Show(UIGuideToastPopup::GuideToastType::DIVIDEND); }, 1.0);
}

}  // namespace
}  // namespace client_test
