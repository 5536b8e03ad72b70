// The reward road end to end: the headless client against the reference server, the popups
// opened as the game's features open them and pressed through the automation driver.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "client/framework/UIManager.h"
#include "client/framework/Utility.h"
#include "client/game/LocalStorage.h"
#include "client/game/PlayerData.h"
#include "client/game/RedeemController.h"
#include "client/server/GameConsts.h"
#include "tests/integration/StartupFixture.h"
#include "tests/support/LogExpectations.h"

namespace startup_test {
namespace {

// Drives the reward popups of a booted client and checks what reaches the server, the stored
// values and the callback. The first fixture presses the reward popup's button and compares the
// player's record before and after, for an accepted, a refused and an unreachable submit, then
// plays and closes the item popup's video. The second writes its own settings file ahead of the
// client start so that a video becomes a countdown page, and moves the clock across the paying
// limits. Both set the consent before booting and begin once the game scene is active.
constexpr const char* kRewardClose = "//UIRewardPopup/MainContent/closeButton";
constexpr const char* kItemVideo = "//UIItemPopup/MainContent/AdsButton";
constexpr const char* kItemClose = "//UIItemPopup/MainContent/closeButton";
constexpr const char* kNetworkToast = "抱歉！网络出问题了，获取奖励失败!";

class RewardPopupFlow : public StartupFixture {
protected:
    // Consent is stored before Boot so that the start-up does not stop at its question. The checks
    // are EXPECT because a fatal assertion cannot return from a constructor, so a boot that fails
    // is recorded and the test body still runs.
    RewardPopupFlow() {
        StartClient();
        LocalStorage::IsPrivacyAgree().SetValue(true);
        m_Host->Boot();
        EXPECT_TRUE(StepUntil([&] { return ActiveScene() == "GameScene"; }));
        device = Utility::GetDeviceId();
    }

    bool PageOpen(const std::string& name) { return UIManager::Instance()->FindUI(name) != nullptr; }

    engine::Json Player() { return Admin("/user", {{"device_id", device}}); }

    // Opens the reward popup as a feature does, presses its button, and waits for the callback.
    std::optional<bool> SubmitThroughRewardPopup(RewardType type, int amount, int source) {
        // Empty means that the callback has not come yet, which a plain bool could not tell from a
        // refusal. If the wait runs out, the empty value equals neither true nor false, so both
        // kinds of caller fail.
        std::optional<bool> accepted;
        RedeemController::Instance()->OpenCommonUIRewardPopup(
            type, amount, [&](bool ok) { accepted = ok; }, source);
        EXPECT_TRUE(StepUntil([&] { return Exists(kRewardClose); }));
        Ok({{"cmd", "frames"}, {"n", 30}});  // the opening animation
        Ok({{"cmd", "click"}, {"path", kRewardClose}});
        EXPECT_TRUE(StepUntil([&] { return accepted.has_value(); }));
        // Checked as soon as the callback has run: by then the popup must already be gone, whether
        // the submit was accepted or not.
        EXPECT_FALSE(PageOpen("UIRewardPopup"));
        return accepted;
    }

    std::string device;
};

TEST_F(RewardPopupFlow, TheRewardPopupSubmitsItsKindAndTheStoredValuesFollowTheServer) {
    struct Case {
        RewardType type;
        int amount;
        int source;
        const char* serverField;
    };
    // Each case pairs a client kind with the server field it must raise: water 45 adds 45 to
    // "grass", cash 150 adds 150 to "cash", fruit 6 adds 6 to "milk".
    for (const Case c : {Case{RewardType::Water, 45, 1, "grass"}, Case{RewardType::Cash, 150, 3, "cash"},
                         Case{RewardType::Fruit, 6, 0, "milk"}}) {
        // Read anew for each case, so the check is on the difference and needs no assumption about
        // the starting balance or about what earlier cases added.
        const engine::Json before = Player();
        EXPECT_EQ(SubmitThroughRewardPopup(c.type, c.amount, c.source), true) << c.serverField;
        const engine::Json after = Player();
        EXPECT_EQ(after[c.serverField].get<long long>() - before[c.serverField].get<long long>(), c.amount)
            << c.serverField;
        // All three stored values are compared after every case, so a submit that disturbs one of
        // the other two is noticed as well.
        EXPECT_EQ(LocalStorage::ScbWaterCount().Value(), after["grass"].get<int>());
        EXPECT_EQ(LocalStorage::ScbFruitCount().Value(), after["milk"].get<int>());
        EXPECT_EQ(static_cast<long long>(PlayerData::Instance()->Cash.Value()), after["cash"].get<long long>());
    }
    // The treasure box's cash resets the local box count.
    EXPECT_EQ(LocalStorage::TreasureBoxWateringCount().Value(), 0);
}

TEST_F(RewardPopupFlow, ARefusedSubmitCallsBackFalseWithoutAToast) {
    const engine::Json before = Player();
    // More water than a video may pay: the server refuses it.
    EXPECT_EQ(SubmitThroughRewardPopup(RewardType::Water, 5000, 1), false);
    EXPECT_EQ(Player()["grass"], before["grass"]);
    // A refusal and a network failure both call back false; the toast is what tells them apart,
    // here and in the next test.
    EXPECT_FALSE(Toasted(kNetworkToast));
}

TEST_F(RewardPopupFlow, ANetworkFailureCallsBackFalseAfterItsToast) {
    // Works on a copy of the current constants and replaces just the server address. It is
    // installed after the fixture has booted, so the login went through and the submit is the
    // request that fails.
    GameConsts broken = GameConsts::Current();
    broken.SERVER_URL = "http://127.0.0.1:9";  // the discard port: nothing answers
    GameConsts::Install(broken);
    engine::test::ExpectLog(engine::LogType::Error, "reward submit failed");
    EXPECT_EQ(SubmitThroughRewardPopup(RewardType::Water, 45, 1), false);
    EXPECT_TRUE(Toasted(kNetworkToast));
}

TEST_F(RewardPopupFlow, ClockInAndLotteryKindsOnlyClose) {
    const engine::Json before = Player();
    bool called = false;
    // Opened directly, since SubmitThroughRewardPopup waits for the callback, and for this kind
    // none comes.
    RedeemController::Instance()->OpenCommonUIRewardPopup(
        RewardType::ClockInReward_Cash, 30, [&](bool) { called = true; }, 0);
    ASSERT_TRUE(StepUntil([&] { return Exists(kRewardClose); }));
    Ok({{"cmd", "frames"}, {"n", 30}});  // the opening animation
    EXPECT_EQ(Ok({{"cmd", "text"}, {"path", "//UIRewardPopup/MainContent/closeButton/confirmText"}})["text"], "确定");
    Ok({{"cmd", "click"}, {"path", kRewardClose}});
    // Something that must not happen cannot be waited for, so a fixed run of frames gives a wrong
    // callback or submit the time to show up.
    Ok({{"cmd", "frames"}, {"n", 60}});
    EXPECT_FALSE(PageOpen("UIRewardPopup"));
    EXPECT_FALSE(called);
    EXPECT_EQ(Player()["cash"], before["cash"]);
}

TEST_F(RewardPopupFlow, TheItemPopupsVideoPaysOutAndClosingItGrantsNothing) {
    // One counter serves both popups of this test: the video takes it to 1, and closing the second
    // popup must leave it there.
    int paid = 0;
    RedeemController::Instance()->OpenCommonUIItemPopup(
        RewardType::Water, 45, [&] { ++paid; }, "ad_unifiedrv");
    ASSERT_TRUE(StepUntil([&] { return Exists(kItemVideo); }));
    EXPECT_EQ(Ok({{"cmd", "text"}, {"path", "//UIItemPopup/MainContent/numText"}})["text"], "+ 45g");
    Ok({{"cmd", "frames"}, {"n", 30}});
    Ok({{"cmd", "click"}, {"path", kItemVideo}});
    EXPECT_TRUE(StepUntil([&] { return paid == 1; }));
    EXPECT_FALSE(PageOpen("UIItemPopup"));

    // The same request as before, so the pressed button is the one difference between being paid
    // and not.
    RedeemController::Instance()->OpenCommonUIItemPopup(
        RewardType::Water, 45, [&] { ++paid; }, "ad_unifiedrv");
    ASSERT_TRUE(StepUntil([&] { return Exists(kItemClose); }));
    Ok({{"cmd", "frames"}, {"n", 30}});
    Ok({{"cmd", "click"}, {"path", kItemClose}});
    Ok({{"cmd", "frames"}, {"n", 60}});
    EXPECT_FALSE(PageOpen("UIItemPopup"));
    EXPECT_EQ(paid, 1);
}

}  // namespace
}  // namespace startup_test

namespace startup_test {
namespace {

// With the desktop setting on, each video is the visible test ad: a page that counts down
// and pays only under the rewarded-video rule (to its end, or closed after 10 s).
class TestAdFlow : public StartupFixture {
protected:
    // Longer than the ten seconds after which a close pays, so that a test can close the page
    // between 10 s and the end at 12 s.
    static constexpr int kSeconds = 12;
    static constexpr const char* kTestAdClose = "//UITestAd/closeButton";

    TestAdFlow() {
        // Written here because WriteSettings has no entry for the ad length. The file has to exist
        // before StartClient, which writes the default settings when it finds none.
        engine::Json settings = {{"SERVER_URL", BaseUrl()},
                                 {"SERVER_TIME_URL", BaseUrl() + "/v1/now"},
                                 {"SIGN_KEY", m_DevServer.Config().signKey},
                                 {"AES_KEY", m_DevServer.Config().aesKey},
                                 {"TEST_AD_SECONDS", kSeconds}};
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the client starts.
        std::ofstream(SettingsFile()) << engine::DumpIndented(settings);
        StartClient();
        LocalStorage::IsPrivacyAgree().SetValue(true);
        m_Host->Boot();
        EXPECT_TRUE(StepUntil([&] { return ActiveScene() == "GameScene"; }));
    }

    // Opens the item popup, starts its video and waits for the test ad page.
    void StartVideo() {
        RedeemController::Instance()->OpenCommonUIItemPopup(
            RewardType::Water, 45, [&] { ++paid; }, "ad_unifiedrv");
        // A failed ASSERT leaves StartVideo but not the test that called it, which goes on with
        // its own checks.
        ASSERT_TRUE(StepUntil([&] { return Exists(kItemVideo); }));
        Ok({{"cmd", "frames"}, {"n", 30}});
        Ok({{"cmd", "click"}, {"path", kItemVideo}});
        ASSERT_TRUE(StepUntil([&] { return Exists(kTestAdClose); }));
    }

    std::string Countdown() { return Ok({{"cmd", "text"}, {"path", "//UITestAd/countdown"}})["text"]; }

    // A member rather than a local of StartVideo, because the callback runs after that method has
    // returned.
    int paid = 0;
};

TEST_F(TestAdFlow, ClosedEarlyPaysNothingWatchedToTheEndPays) {
    StartVideo();
    EXPECT_EQ(Countdown(), "12秒后广告结束");
    Ok({{"cmd", "advance"}, {"seconds", 5}});
    // 12 s less the 5 s just advanced leaves 7.
    EXPECT_EQ(Countdown(), "7秒后广告结束");
    // Five seconds in, short of the ten that make a close pay.
    Ok({{"cmd", "click"}, {"path", kTestAdClose}});
    Ok({{"cmd", "advance"}, {"seconds", 4}});  // past the held close of an unrewarded video
    EXPECT_FALSE(Exists(kTestAdClose));
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(Exists(kItemVideo)) << "the item popup stays for another try";

    // Pressed on the popup that is still open, which shows that an unpaid video does not use up
    // the offer.
    Ok({{"cmd", "click"}, {"path", kItemVideo}});
    ASSERT_TRUE(StepUntil([&] { return Exists(kTestAdClose); }));
    // 12.5 s carries the clock past the end of the ad. Nothing is clicked this time: the page has
    // to pay and go away by itself.
    Ok({{"cmd", "advance"}, {"seconds", kSeconds + 0.5}});
    EXPECT_TRUE(StepUntil([&] { return paid == 1; }));
    EXPECT_FALSE(Exists(kTestAdClose));
}

TEST_F(TestAdFlow, ClosedAfterTenSecondsStillPays) {
    StartVideo();
    // 10.5 s lies past the paying limit and before the end at 12 s, so the close is pressed on an
    // ad that is still counting.
    Ok({{"cmd", "advance"}, {"seconds", 10.5}});
    Ok({{"cmd", "click"}, {"path", kTestAdClose}});
    Ok({{"cmd", "advance"}, {"seconds", 4}});
    EXPECT_EQ(paid, 1);
}

}  // namespace
}  // namespace startup_test
