// Offscreen pictures of the clock-in page against committed references.
// ORCHARD_UPDATE_REFERENCES=1 rewrites the references instead of comparing.
#include <gtest/gtest.h>

#include <filesystem>

#include "client/rewards/signin/WithDrawPrompt.h"
#include "client/server/SyncTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/client/rewards/signin/SignInFixture.h"
#include "tests/support/ScreenshotCompare.h"

namespace signin_test {
namespace {

class SignInScreens : public SignInFixture {
protected:
    SignInScreens() { StartAtNoon(ClientMode::Offscreen); }

    // The game scene behind the page is hidden, so that the pictures show the clock-in page (and
    // the binding hint over it) alone and do not change when the home screen does.
    void ExpectMatchesReference(const std::string& name) {
        HideAllBut({"UISignInRedPack", "WeChatBindingHintView"});
        FeaturePageFixture::ExpectMatchesReference("tests/client/rewards/signin/references", name);
    }
};

TEST_F(SignInScreens, TheLadderWithARedPacketToCollectAndTheWheelToSpin) {
    Water(10);
    OpenPage();
    ExpectMatchesReference("signin_collect_and_spin");

    Ok({{"cmd", "click"}, {"path", std::string(kPanel) + "ruleButton"}});
    Ok({{"cmd", "frames"}, {"n", 3}});
    ExpectMatchesReference("signin_rules");
    Ok({{"cmd", "click"}, {"path", "//UISignInRedPack/rule/panel/ruleCloseButton"}});
    Ok({{"cmd", "frames"}, {"n", 3}});
    EXPECT_FALSE(Exists("//UISignInRedPack/rule"));

    Ok({{"cmd", "click"}, {"path", std::string(kPrompt) + "LotteryPrompt/lotteryButton"}});
    SettleRequests();
    ExpectMatchesReference("signin_wheel");

    // Whatever the prize, the walk lights the cells in ring order from the first.
    Ok({{"cmd", "click"}, {"path", std::string(kWheel) + "SpinBtn"}});
    ASSERT_TRUE(StepUntil([&] { return Exists(std::string(kWheel) + "ItemImg4/itemButtonSelected"); }));
    ExpectMatchesReference("signin_wheel_spinning");
}

TEST_F(SignInScreens, AnOpenWithdrawalChanceCountsDown) {
    Water(10);
    Admin("/user/set", {{"device_id", device},
                        {"fields", {{"withdraw_chance_fen", 50}, {"withdraw_chance_until", ServerNow() + 3725}}}});
    OpenPage();
    // Every text that follows the clock is the same in every run.
    // The countdown as it is drawn at its next tick after a reload that found 3725 s left.
    Page()->withdrawPrompt->updateInfo("0.5", static_cast<int>(ServerManager::ServerTime()->NowStamp()) + 3725, 3);
    const std::string timeText = std::string(kPrompt) + "GetWithdrawPrompt/timeText";
    ASSERT_TRUE(StepUntil([&] { return Text(timeText) == "恭喜获得0.5元提现机会，62:05后失效"; }));
    Ok({{"cmd", "frames"}, {"n", 1}});
    ExpectMatchesReference("signin_withdraw_countdown");

    // Not bound to WeChat yet: the withdrawal answers 20201 and the hint says what to do.
    Ok({{"cmd", "click"}, {"path", std::string(kPrompt) + "GetWithdrawPrompt/WithDrawButton"}});
    ASSERT_TRUE(StepUntil([&] { return Exists("//WeChatBindingHintView/panel/_closeBtn"); }));
    SettleRequests();
    ExpectMatchesReference("signin_withdraw_needs_wechat");
}

}  // namespace
}  // namespace signin_test
