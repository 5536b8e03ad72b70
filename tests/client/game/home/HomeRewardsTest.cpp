// The home screen's own rewards end to end against the reference server: the treasure box,
// today's timed water and the reward for yesterday's watering; and the sound switch.
#include <gtest/gtest.h>

#include <string>

#include "client/framework/UIManager.h"
#include "client/game/AudioManager.h"
#include "client/game/home/GameController.h"
#include "engine/anim/Animation.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Button.h"
#include "tests/client/game/home/HomeFixture.h"

namespace startup_test {
namespace {

constexpr const char* kRewardClose = "//UIRewardPopup/MainContent/closeButton";
constexpr const char* kItemVideo = "//UIItemPopup/MainContent/AdsButton";
// 2027-01-04 11:59:00 in Shanghai: a minute before today's timed reward opens.
constexpr long long kBeforeNoon = 1799035140;

class HomeRewards : public HomeFixture {
protected:
    HomeRewards() {
        EnterHome();
        // The first harvest's cow page is the cow page's own story.
        LocalStorage::SetIsFisrtHarvestMilk(false);
    }

    void WaterTimes(int n) {
        for (int i = 0; i < n; ++i) {
            const int before = LocalStorage::ScbWateringCount().Value();
            Click(Common("watering"));
            ASSERT_TRUE(StepUntil([&] { return LocalStorage::ScbWateringCount().Value() > before; }));
            Frames(3);
            // A watering that completes a growth level pays its fruit through the reward popup.
            if (Exists(kRewardClose)) CloseRewardPopup();
            Advance(GameController::kLockSeconds + 0.1);
        }
    }

    void CloseRewardPopup() {
        ASSERT_TRUE(StepUntil([&] { return Exists(kRewardClose); }));
        Frames(30);  // the opening animation
        Click(kRewardClose);
        ASSERT_TRUE(StepUntil([&] { return !Exists("//UIRewardPopup"); }));
        // The popup leaves before its submit is answered; the server is read after the answer.
        ASSERT_TRUE(StepUntil([] { return engine::HttpClient::Current().InFlight() == 0; }));
        Frames(5);
    }

    engine::Animation* TreasureLoop() {
        return GameUIView::Find()->CommonUI->Find("UITreasure/img")->GetComponent<engine::Animation>();
    }

    bool Interactable(const std::string& path) {
        auto* object = App().Scenes().FindFirstObjectOfType<GameUIView>()->GetGameObject().Find(path);
        auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
        return button && button->IsInteractable();
    }
};

TEST_F(HomeRewards, TheTreasureBoxSaysHowFarItIsThenPaysItsPrizeOnce) {
    EXPECT_EQ(Text(Common("UITreasure/tip/text")), "还需喂10次食领取奖励");
    EXPECT_FALSE(Interactable("CommonUI/UITreasure"));
    Click(Common("UITreasure/treasure"));
    ASSERT_TRUE(StepUntil([&] { return Toasted("还需浇10次水领取奖励"); }));

    LocalStorage::TreasureBoxWateringCount().SetValue(10);
    Frames(1);
    EXPECT_EQ(Text(Common("UITreasure/tip/text")), "点击宝箱领取奖励");
    EXPECT_TRUE(Interactable("CommonUI/UITreasure"));
    EXPECT_FALSE(Exists(Common("UITreasure/treasure")));
    EXPECT_TRUE(TreasureLoop()->IsPlaying("treasure_loop"));

    const engine::Json before = Player();
    Click(Common("UITreasure"));
    ASSERT_TRUE(StepUntil([&] { return Exists(kItemVideo); }));
    Frames(30);
    Click(kItemVideo);
    CloseRewardPopup();
    const engine::Json after = Player();
    EXPECT_EQ(after["today"]["box_draws"], 1);
    const long long won = (after["grass"].get<long long>() - before["grass"].get<long long>()) +
                          (after["cash"].get<long long>() - before["cash"].get<long long>());
    EXPECT_GT(won, 0);
    EXPECT_EQ(LocalStorage::TreasureBoxWateringCount().Value(), 0);
    EXPECT_EQ(LocalStorage::TreasureBoxDrawCount().Value(), 1);
    EXPECT_FALSE(GameUIView::Find()->IsCatch());
    EXPECT_FALSE(Interactable("CommonUI/UITreasure"));
    EXPECT_EQ(Text(Common("UITreasure/tip/text")), "还需喂10次食领取奖励");
    EXPECT_FALSE(TreasureLoop()->IsPlaying());
}

TEST_F(HomeRewards, TodaysTimedWaterCountsDownToNoonAndIsCollectedOnce) {
    Admin("/clock", {{"now", kBeforeNoon}});
    SetPlayer({{"grass", 5000}});
    Restart();
    EXPECT_FALSE(Exists(Common("todayGet")));  // fewer than five waterings today
    WaterTimes(5);
    ASSERT_TRUE(Exists(Common("todayGet")));
    // 500 g today: 100 + 500 / 10.
    EXPECT_EQ(Text(Common("todayGet/num")), "150g");
    EXPECT_EQ(Text(Common("todayGet/time")), "0时0分后可领取");
    EXPECT_FALSE(Interactable("CommonUI/todayGet/nowgetwater"));

    Advance(static_cast<double>(GameUIView::Find()->SecondsToGet()) + 1.0);
    EXPECT_LE(GameUIView::Find()->SecondsToGet(), 0);
    EXPECT_FALSE(Exists(Common("todayGet/time")));
    EXPECT_TRUE(Interactable("CommonUI/todayGet/nowgetwater"));

    // The server's own clock must have reached noon too.
    Admin("/clock", {{"now", kBeforeNoon + 120}});
    const int grassBefore = Player()["grass"];
    Click(Common("todayGet/nowgetwater"));
    ASSERT_TRUE(StepUntil([&] { return Toasted("领取成功"); }));
    Frames(2);
    EXPECT_EQ(Player()["grass"].get<int>() - grassBefore, 150);
    EXPECT_FALSE(Exists(Common("todayGet")));
}

TEST_F(HomeRewards, YesterdaysWateringPaysHalfItsGramsTheNextDay) {
    SetPlayer({{"grass", 5000}});
    Restart();
    WaterTimes(3);
    // No reward is pending today; the chip previews tomorrow's: half of today's 300 g.
    EXPECT_EQ(Text(Common("UITomorrowGet/num")), "150g");
    EXPECT_FALSE(Interactable("CommonUI/UITomorrowGet/getwater"));

    Admin("/rollover", engine::Json::object());
    Restart();
    // Yesterday's 300 g made the player yesterday's first: the home screen offers that reward.
    ASSERT_TRUE(StepUntil([&] { return UIManager::Instance()->FindUI("UILeaderboardRewardPopup") != nullptr; }));
    UIManager::Instance()->ClosePages("UILeaderboardRewardPopup");
    Frames(30);
    EXPECT_EQ(GameUIView::Find()->WaterRewardNum(), 150);
    EXPECT_EQ(Text(Common("UITomorrowGet/num")), "150g");
    ASSERT_TRUE(Interactable("CommonUI/UITomorrowGet/getwater"));
    const int grassBefore = Player()["grass"];
    Click(Common("UITomorrowGet/getwater"));
    CloseRewardPopup();
    ASSERT_TRUE(StepUntil([&] { return LocalStorage::ScbHasDrawWaterReward().Value() == 1; }));
    EXPECT_EQ(Player()["grass"].get<int>() - grassBefore, 150);
    EXPECT_EQ(Text(Common("UITomorrowGet/text")), "明天可领");
    EXPECT_EQ(Text(Common("UITomorrowGet/num")), "0g");
    EXPECT_FALSE(Interactable("CommonUI/UITomorrowGet/getwater"));
}

TEST_F(HomeRewards, TheSoundSwitchTogglesTheMainVolume) {
    auto* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    ASSERT_GT(audio->MainVolume(), 0.0f);
    EXPECT_TRUE(Exists(Home("UIAudio/on")));
    Click(Home("UIAudio/audio"));
    Frames(2);
    EXPECT_EQ(audio->MainVolume(), 0.0f);
    EXPECT_FALSE(Exists(Home("UIAudio/on")));
    EXPECT_TRUE(Exists(Home("UIAudio/off")));
    Advance(0.6);  // past the button's repeat guard
    Click(Home("UIAudio/audio"));
    Frames(2);
    EXPECT_EQ(audio->MainVolume(), 1.0f);
    EXPECT_TRUE(Exists(Home("UIAudio/on")));
    EXPECT_FALSE(Exists(Home("UIAudio/off")));

    // Muted, the game starts muted and says so.
    Advance(0.6);
    Click(Home("UIAudio/audio"));
    Frames(2);
    Restart();
    EXPECT_EQ(AudioManager::Instance()->MainVolume(), 0.0f);
    EXPECT_TRUE(Exists(Home("UIAudio/off")));
    EXPECT_FALSE(Exists(Home("UIAudio/on")));
}

}  // namespace
}  // namespace startup_test
