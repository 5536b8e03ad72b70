/*
 * Plays the client's ad rewards from the click to the payout against a scripted bridge: the tests
 * set which ad kinds are ready, press a button, and read back the placements shown, the toasts and
 * the reward count. The ad button's own rules come first, then the popups that RedeemController
 * opens, then the muting of the game under an ad. Time moves only as the tests run frames, and the
 * click guard, the pacing of interstitials and the held close of a video all depend on it. Popups
 * open asynchronously, so the popup tests run frames until the manager finds the popup before they
 * touch it.
 */
#include "tests/client/rewards/RewardRoadFixture.h"

#include "client/rewards/AdsButton.h"

namespace client_test {
namespace {

using RewardRoadTest = RewardRoadFixture;

TEST_F(RewardRoadTest, WaterButtonShowsTwoVideosThenTheInterstitial) {
    auto button = MakeAdsButton(AdsButton::FunctionType::WATER);
    // Turns 1 and 2 show the rewarded video, turn 3 the interstitial, and turn 4 starts the cycle
    // again. All four presses count, so Click has to get past the one-second guard that a bare
    // onClick.Invoke() runs into.
    for (int i = 0; i < 4; ++i) Click(*button);
    EXPECT_EQ(bridge->shows,
              (std::vector<std::string>{"ad_unifiedrv", "ad_unifiedrv", "ad_Interstitial", "ad_unifiedrv"}));
    // The interstitial pays like a video, so four shows give four rewards. With the last ad over,
    // the button no longer listens to the bridge.
    EXPECT_EQ(rewards, 4);
    EXPECT_FALSE(button->HasRegistration());
}

TEST_F(RewardRoadTest, WaterButtonOnItsThirdTurnWaitsForTheInterstitial) {
    auto button = MakeAdsButton(AdsButton::FunctionType::WATER);
    Click(*button);
    Click(*button);
    // The third turn takes the interstitial or nothing: it does not fall back to a video. The
    // refused click must leave the turn count alone, or the next press would count as turn 4 and
    // show a video.
    bridge->interstitialReady = false;
    Click(*button);
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"广告正在加载..."}));
    EXPECT_EQ(bridge->shows.size(), 2u);
    bridge->interstitialReady = true;
    Click(*button);  // the count did not move: the interstitial again
    EXPECT_EQ(bridge->shows.back(), "ad_Interstitial");
}

TEST_F(RewardRoadTest, OtherButtonsFallBackToTheInterstitialWhichAlwaysPays) {
    struct Case {
        bool rewardedReady;
        bool interstitialReady;
        std::vector<std::string> shows;
        std::vector<std::string> toasts;
    };
    // The order of choice is rewarded video, then interstitial, then a toast. With {false, true}
    // the video is passed over and the interstitial shows; with {false, false} nothing shows and
    // nothing is paid.
    const std::vector<Case> cases = {
        {true, true, {"ad_unifiedrv"}, {}},
        {false, true, {"ad_Interstitial"}, {}},
        {false, false, {}, {"视频广告正在加载..."}},
    };
    for (const auto& c : cases) {
        // The result is dropped on purpose: like the two resets below, this keeps one case's
        // leftovers out of the next one's expectations.
        Toasts();
        bridge->shows.clear();
        rewards = 0;
        bridge->rewardedReady = c.rewardedReady;
        bridge->interstitialReady = c.interstitialReady;
        // A new button for each case, so that no click guard or registration carries over from the
        // case before.
        auto button = MakeAdsButton(AdsButton::FunctionType::TREASURE);
        Click(*button);
        EXPECT_EQ(bridge->shows, c.shows);
        EXPECT_EQ(Toasts(), c.toasts);
        // One reward for each show, whichever kind it was, and none when only the toast appeared.
        EXPECT_EQ(rewards, static_cast<int>(c.shows.size()));
    }
}

TEST_F(RewardRoadTest, AVideoClosedEarlyWithoutItsRewardPaysNothing) {
    bridge->rewardVideos = false;
    auto button = MakeAdsButton(AdsButton::FunctionType::NONE);
    Click(*button);
    // The outcome is settled only when the close gets through, so the checks must wait for it. An
    // unpaid ending has to drop the registration just as a paid one does.
    RunSeconds(3.2);  // the held close is released
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(button->HasRegistration());
}

TEST_F(RewardRoadTest, InterstitialPacingCountsFromTheLastShow) {
    AdsConfig::Instance()->PublicAdCdTime = 30;
    struct Case {
        double at;
        bool allowed;
    };
    // The times are absolute, counted from startup, so the cases must stay in rising order: the
    // first wait ends at 20 s, inside the 30 s pacing, and the second adds about 11 s to reach 31
    // s, just past it.
    for (const Case c : {Case{20.0, false}, Case{31.0, true}}) {
        const double wait = c.at - engine::Time::RealtimeSinceStartup();
        RunSeconds(wait);
        EXPECT_EQ(AdsHelper::Instance()->ShouldShowInterAd(), c.allowed) << c.at;
    }
    // A real show moves the pacing: the helper hears every Shown report.
    auto button = MakeAdsButton(AdsButton::FunctionType::NONE);
    // The ad shown here starts the 30 s again, so the answer that was true at 31 s turns false
    // straight after the click.
    Click(*button);
    EXPECT_FALSE(AdsHelper::Instance()->ShouldShowInterAd());
}

TEST_F(RewardRoadTest, ARefusedInterstitialLeavesNoRegistrationBehind) {
    // With no video ready the click falls through to the interstitial, and this early after
    // startup the 30 s pacing refuses it although the bridge has one ready.
    AdsConfig::Instance()->PublicAdCdTime = 30;
    bridge->rewardedReady = false;
    auto button = MakeAdsButton(AdsButton::FunctionType::NONE);
    Click(*button);
    EXPECT_TRUE(bridge->shows.empty());
    EXPECT_FALSE(button->HasRegistration());
    EXPECT_EQ(bridge->ListenerCount(), 1u);  // the helper's own
}

TEST_F(RewardRoadTest, TheDailyLimitLiftsOnlyOnALaterLocalDay) {
    auto button = MakeAdsButton(AdsButton::FunctionType::WATER);
    LocalStorage::SetIsRVLimitReach(true);
    // The limit starts today, so the click below is refused and the flag stays set.
    LocalStorage::SetRVLimitStartTime(static_cast<int>(engine::Time::DeviceUnixSeconds()));
    Click(*button);
    EXPECT_TRUE(LocalStorage::IsRVLimitReach());
    // Two full days back (172800 s) is an earlier local date at whatever hour the test runs; a few
    // hours back might still be today.
    LocalStorage::SetRVLimitStartTime(static_cast<int>(engine::Time::DeviceUnixSeconds()) - 2 * 86400);
    Click(*button);  // lifts the limit, but this click is used up
    EXPECT_FALSE(LocalStorage::IsRVLimitReach());
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"广告正在加载...", "广告正在加载..."}));
    EXPECT_TRUE(bridge->shows.empty());
    Click(*button);
    EXPECT_EQ(bridge->shows.size(), 1u);
}

TEST_F(RewardRoadTest, ClicksWithinASecondOfAnAcceptedOneAreIgnored) {
    auto button = MakeAdsButton(AdsButton::FunctionType::NONE);
    auto& ui = *button->GetGameObject().GetComponent<engine::Button>();
    // The button's event is invoked directly, so that the test alone decides how much time passes
    // between clicks.
    ui.onClick.Invoke();
    RunSeconds(0.5);
    ui.onClick.Invoke();
    app.RunFrames(2);
    EXPECT_EQ(bridge->shows.size(), 1u);
    // This makes 1.1 s since the accepted click but only 0.6 s since the ignored one. The third
    // click counts, which shows that an ignored click does not start the guard again.
    RunSeconds(0.6);
    ui.onClick.Invoke();
    app.RunFrames(2);
    EXPECT_EQ(bridge->shows.size(), 2u);
}

TEST_F(RewardRoadTest, ItemPopupShowsItsRewardAndPaysAfterTheVideo) {
    struct Case {
        RewardType type;
        int amount;
        std::string num;
        std::string caption;
        AdsButton::FunctionType fucType;
        bool pays;
    };
    // Cash amounts are in hundredths of a yuan: 200 reads as 2元 without decimals, and 50 as 0.50元.
    // Water is in grams and fruit is a plain count. The reward type also picks the function type
    // of the popup's ad button.
    const std::vector<Case> cases = {
        {RewardType::Water, 45, "+ 45g", "看完视频领取奖励牧草", AdsButton::FunctionType::WATER, true},
        {RewardType::Cash, 200, "+ 2元", "看完视频领取奖励现金", AdsButton::FunctionType::TREASURE, true},
        {RewardType::Cash, 50, "+ 0.50元", "看完视频领取奖励现金", AdsButton::FunctionType::TREASURE, true},
        {RewardType::Fruit, 3, "+ 3", "看完视频领取奖励牛奶", AdsButton::FunctionType::NONE, true},
    };
    for (const auto& c : cases) {
        int paid = 0;
        RedeemController::Instance()->OpenCommonUIItemPopup(
            c.type, c.amount, [&] { ++paid; }, "");
        ASSERT_TRUE(app.RunUntil([&] { return Manager().FindUI("UIItemPopup") != nullptr; }, 600));
        app.RunFrames(30);
        auto popup = Find<UIItemPopup>("UIItemPopup");
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->numText->GetText(), c.num);
        EXPECT_EQ(popup->wrdText->GetText(), c.caption);
        EXPECT_EQ(popup->AdsButton->fucType, c.fucType);
        const auto& expectedIcon = c.type == RewardType::Water  ? popup->WaterIcon
                                   : c.type == RewardType::Cash ? popup->CashIcon
                                                                : popup->FruitIcon;
        EXPECT_EQ(popup->icon->sprite, expectedIcon);
        TapObject(popup->AdsButton->GetGameObject());
        app.RunFrames(3);
        EXPECT_EQ(paid, c.pays ? 1 : 0) << c.num;
        EXPECT_TRUE(popup->IsClosed());
        RunSeconds(1.1);  // past the ad button's click guard
    }
}

TEST_F(RewardRoadTest, ClosingTheItemPopupWithoutAVideoGrantsNothing) {
    int paid = 0;
    RedeemController::Instance()->OpenCommonUIItemPopup(
        RewardType::Water, 45, [&] { ++paid; }, "");
    ASSERT_TRUE(app.RunUntil([&] { return Manager().FindUI("UIItemPopup") != nullptr; }, 600));
    app.RunFrames(30);
    auto popup = Find<UIItemPopup>("UIItemPopup");
    // Closing is not a payout: the callback stays uncalled and no ad is requested.
    TapObject(popup->closeButton->GetGameObject());
    app.RunFrames(3);
    EXPECT_TRUE(popup->IsClosed());
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(bridge->shows.empty());
}

TEST_F(RewardRoadTest, ANativeAdThatBecomesReadyLateReplacesThePlaceholderOnce) {
    RedeemController::Instance()->OpenCommonUIItemPopup(RewardType::Water, 45, {}, "");
    ASSERT_TRUE(app.RunUntil([&] { return Manager().FindUI("UIItemPopup") != nullptr; }, 600));
    auto popup = Find<UIItemPopup>("UIItemPopup");
    // No native ad is ready for these three seconds, so the placeholder must still be up at their
    // end.
    RunSeconds(3.0);
    EXPECT_TRUE(popup->nativeBG->ActiveSelf());
    bridge->nativeReady = true;
    // Several frames run after the ad becomes ready, so a popup that showed it again on each frame
    // would leave more than one entry in the list.
    app.RunFrames(5);
    EXPECT_FALSE(popup->nativeBG->ActiveSelf());
    EXPECT_EQ(bridge->shows, (std::vector<std::string>{"ad_native_hongbao_open"}));
}

TEST_F(RewardRoadTest, RewardPopupShowsEachKindAndOnlyTheFirstThreeSubmit) {
    struct Case {
        RewardType type;
        int amount;
        std::string num;
        bool confirm;
        std::optional<int> serverType;
    };
    // Only Water, Cash and Fruit map to a server reward type (3, 1 and 2); the others give no
    // value. The clock-in kinds show the confirm label in place of the get label, and
    // ClockInReward_Cash is formatted as cash, so 30 reads 0.30元.
    const std::vector<Case> cases = {
        {RewardType::Water, 45, "X45", false, 3},
        {RewardType::Cash, 200, "2元", false, 1},
        {RewardType::Cash, 50, "0.50元", false, 1},
        {RewardType::Fruit, 7, "X7", false, 2},
        {RewardType::LotteryFruit, 1, "X1", false, std::nullopt},
        {RewardType::ClockInReward_Cash, 30, "0.30元", true, std::nullopt},
        {RewardType::ClockInReward_Fruit, 2, "X2", true, std::nullopt},
    };
    for (const auto& c : cases) {
        RedeemController::Instance()->OpenCommonUIRewardPopup(c.type, c.amount, {}, 0);
        ASSERT_TRUE(app.RunUntil([&] { return Manager().FindUI("UIRewardPopup") != nullptr; }, 600));
        auto popup = Find<UIRewardPopup>("UIRewardPopup");
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->numText->GetText(), c.num);
        EXPECT_EQ(popup->confirmText->ActiveSelf(), c.confirm) << c.num;
        EXPECT_EQ(popup->getText->ActiveSelf(), !c.confirm) << c.num;
        EXPECT_EQ(ServerRewardTypeOf(c.type), c.serverType);
        // The popup must be gone before the next case, or the wait at the top of the loop would
        // find this one and check its old texts.
        popup->Close();
        app.RunFrames(2);
    }
}

TEST_F(RewardRoadTest, AFullScreenAdMutesTheGameAndRestoresItsVolumes) {
    AudioManager::Instance()->SetMusicVolume(0.6f);
    AudioManager::Instance()->SetSoundVolume(0.8f);
    // Two ads report Opened before either closes. The first saves 0.6 and 0.8 and mutes; if the
    // second saved as well, it would store 0 and 0, and the game would stay silent afterwards.
    bridge->EnqueueAdState(
        AdsStateMessage(BridgeAdType::Interstitial, BridgeAdState::Opened, "ad_Interstitial", 0, ""));
    bridge->EnqueueAdState(AdsStateMessage(BridgeAdType::RewardedVideo, BridgeAdState::Opened, "ad_unifiedrv", 0, ""));
    app.RunFrames(1);
    EXPECT_EQ(AudioManager::Instance()->MusicVolume(), 0.0f);
    EXPECT_EQ(AudioManager::Instance()->SoundVolume(), 0.0f);
    // A single Closed is enough to bring the volumes back, even though the rewarded video has not
    // reported its own.
    bridge->EnqueueAdState(
        AdsStateMessage(BridgeAdType::Interstitial, BridgeAdState::Closed, "ad_Interstitial", 0, ""));
    app.RunFrames(1);
    // A second Opened did not save the muted values over the player's own.
    EXPECT_FLOAT_EQ(AudioManager::Instance()->MusicVolume(), 0.6f);
    EXPECT_FLOAT_EQ(AudioManager::Instance()->SoundVolume(), 0.8f);
}

}  // namespace
}  // namespace client_test
