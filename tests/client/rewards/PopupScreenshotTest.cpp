#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "client/framework/UIToastPopup.h"
#include "client/rewards/UIBindPopup.h"
#include "client/rewards/UIGuideToastPopup.h"
#include "client/rewards/UIRemindPopup.h"
#include "tests/client/framework/FrameworkFixture.h"
#include "tests/support/ScreenshotCompare.h"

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
    // with the committed reference (ExpectMatchesReference tells how to refresh it).
    void ExpectLooksLikeReference(const std::string& name, const std::function<void()>& open, double settle,
                                  const std::string& reference = "") {
        Await(Manager().PreloadUI({"Common/" + name}));
        open();
        double start = app.Frame().time;
        app.RunUntil([&] { return app.Frame().time - start >= settle; }, 1000);
        engine::test::ExpectMatchesReference(
            kReferences / ((reference.empty() ? name : reference) + ".png"),
            [](const std::string& path) { engine::UISystem::Current()->GetRenderer().SaveScreenshot(path); });
    }
};

TEST_F(PopupScreenshotTest, ToastMatchesItsReference) {
    ExpectLooksLikeReference(
        "UIToastPopup", [] { UIToastPopup::Show("领取成功，水滴+500g"); }, 0.5);
}

// A long toast wraps inside its grown pill; the older toast moves up above it, clear of it.
TEST_F(PopupScreenshotTest, LongToastOverAnOlderOneMatchesItsReference) {
    ExpectLooksLikeReference(
        "UIToastPopup",
        [this] {
            UIToastPopup::Show("领取成功，水滴+500g");
            double start = app.Frame().time;
            app.RunUntil([&] { return app.Frame().time - start >= 0.5; }, 1000);
            UIToastPopup::Show("抱歉！网络出问题了，获取奖励失败！请检查网络连接后再试一次，奖励会为您保留到明天。");
        },
        0.3, "UIToastPopupLong");
}

// The comma after the line's last character goes down with that character.
TEST_F(PopupScreenshotTest, ReminderMatchesItsReference) {
    ExpectLooksLikeReference(
        "UIRemindPopup", [this] { Await(UIRemindPopup::Show("今日的现金红包已经全部被领完了，请明天再来吧！")); }, 0.2);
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
