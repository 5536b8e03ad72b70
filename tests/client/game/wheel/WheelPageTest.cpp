// The lucky wheel page end to end: the headless client against the reference server, the page
// opened through the UI manager and pressed through the automation driver; and its offscreen
// pictures at rest and mid-spin against committed references.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "client/framework/UIManager.h"
#include "client/framework/Utility.h"
#include "client/game/LocalStorage.h"
#include "client/game/wheel/UILuckyWheel.h"
#include "client/server/GameConsts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "tests/client/game/FeaturePageFixture.h"

namespace startup_test {
namespace {

constexpr const char* kGold = "//UILuckyWheel/MainContent/GoldButton";
constexpr const char* kAds = "//UILuckyWheel/MainContent/adsButton";
constexpr const char* kClose = "//UILuckyWheel/MainContent/CloseButton";
constexpr const char* kCount = "//UILuckyWheel/MainContent/AllowTurningTimeText";
constexpr const char* kCard = "//UILuckyWheel/MainContent/card/cardNumberText";
constexpr const char* kNotes = "//UILuckyWheel/MainContent/header/myItemButton";
constexpr const char* kNotesClose = "//UILuckyWheelItem/MainContent/closeButton";
constexpr const char* kRewardAmount = "//UIRewardPopup/MainContent/numText";
constexpr const char* kRewardClose = "//UIRewardPopup/MainContent/closeButton";

class WheelPage : public FeaturePageFixture {
protected:
    // Opens the page and waits for the spin counts.
    void OpenWheel() {
        UIManager::Instance()->OpenUIAsyncForget(UILuckyWheel::kPagePath);
        ASSERT_TRUE(StepUntil([&] { return Page() != nullptr && Page()->dataReady; }));
        Ok({{"cmd", "frames"}, {"n", 2}});
    }

    UILuckyWheel* Page() { return dynamic_cast<UILuckyWheel*>(UIManager::Instance()->FindUI("UILuckyWheel")); }

    // Runs a started spin to its stop and waits for the reward popup; its amount text.
    std::string SpinToRewardPopup() {
        EXPECT_TRUE(Page()->IsSpinning);
        EXPECT_FALSE(Exists(kClose)) << "no closing during a spin";
        Ok({{"cmd", "advance"}, {"seconds", UILuckyWheel::kSpinSeconds + UILuckyWheel::kSettleSeconds + 0.1}});
        EXPECT_TRUE(StepUntil([&] { return Exists(kRewardClose); }));
        Ok({{"cmd", "frames"}, {"n", 30}});  // the popup's opening animation
        return Text(kRewardAmount);
    }

    // Closes the reward popup (which submits it) and waits for the server to count the spin.
    void CollectReward(long long totalBefore) {
        Ok({{"cmd", "click"}, {"path", kRewardClose}});
        EXPECT_TRUE(StepUntil([&] { return Player()["wheel_total_count"].get<long long>() == totalBefore + 1; }));
        Ok({{"cmd", "advance"}, {"seconds", UILuckyWheel::kSettleSeconds + 0.1}});
    }

    float WheelAngle() { return Page()->Wheel->LocalEulerAngles().z; }

    int TopmostSector() {
        int topmost = -1;
        float top = 1e9f;
        for (int i = 0; i < 10; ++i) {
            auto* label = Page()->Wheel->GetGameObject().Find("sector" + std::to_string(i) + "/label");
            const engine::RectF rect = dynamic_cast<engine::RectTransform&>(label->GetTransform()).ScreenRect();
            if (rect.y + rect.h / 2 < top) {
                top = rect.y + rect.h / 2;
                topmost = i;
            }
        }
        return topmost;
    }
};

TEST_F(WheelPage, ANewPlayersFirstFreeSpinPaysTheScriptedPrizeWithSourceTwo) {
    Start();
    OpenWheel();
    EXPECT_EQ(Text(kCount), "剩余次数：3次");
    EXPECT_TRUE(Exists(kGold));
    EXPECT_FALSE(Exists(kAds));
    EXPECT_EQ(Text(kCard), "1");
    const engine::Json before = Player();

    Ok({{"cmd", "click"}, {"path", kGold}});
    // A second tap during the spin does nothing: the button is locked, and a spin asked for
    // all the same is ignored.
    EXPECT_FALSE(Do({{"cmd", "click"}, {"path", kGold}}).value("ok", true));
    const float firstTarget = Page()->TargetAngle;
    Page()->StartWheelRotating();
    EXPECT_EQ(Page()->TargetAngle, firstTarget);
    // The script's first entry is the 0.5元 red packet, which sits in sector 6 alone.
    EXPECT_EQ(Page()->GotReward, UILuckyWheel::Reward::REDPOCKET_POINT_FIVE);
    EXPECT_GE(Page()->TargetAngle, 203.0f);
    EXPECT_LE(Page()->TargetAngle, 229.0f);
    EXPECT_EQ(SpinToRewardPopup(), "0.50元");
    EXPECT_NEAR(WheelAngle(), Page()->TargetAngle, 0.01f) << "the wheel stops at the drawn angle";
    // ...which brings the 0.5元 sector under the pointer: its label is the topmost on screen.
    EXPECT_EQ(TopmostSector(), 6);
    EXPECT_TRUE(Exists(kClose));

    CollectReward(before["wheel_total_count"].get<long long>());
    const engine::Json after = Player();
    EXPECT_EQ(after["cash"].get<long long>() - before["cash"].get<long long>(), 50);
    EXPECT_EQ(after["today"]["wheel_free_used"].get<long long>(), 1) << "the server took it as the wheel's";
    EXPECT_EQ(Text(kCount), "剩余次数：2次");
    EXPECT_EQ(LocalStorage::WheelTotalCount(), 1);
    EXPECT_EQ(Ok({{"cmd", "find"}, {"path", kGold}})["objects"][0].value("interactable", true), true);
}

TEST_F(WheelPage, TheHomeScreensWheelButtonOpensThePage) {
    Start();
    Ok({{"cmd", "click"}, {"path", "//GameUIView/CommonUI/wheel"}});
    ASSERT_TRUE(StepUntil([&] { return Page() != nullptr && Page()->dataReady; }));
    Ok({{"cmd", "frames"}, {"n", 2}});
    EXPECT_EQ(Text(kCount), "剩余次数：3次");
    Ok({{"cmd", "click"}, {"path", kClose}});
    Ok({{"cmd", "frames"}, {"n", 5}});
    EXPECT_EQ(Page(), nullptr);
}

TEST_F(WheelPage, ThePrizeNotesOpenFromTheWheelAndClose) {
    Start();
    OpenWheel();
    Ok({{"cmd", "click"}, {"path", kNotes}});
    ASSERT_TRUE(StepUntil([&] { return Exists(kNotesClose); }));
    EXPECT_EQ(Text("//UILuckyWheelItem/MainContent/prize2/name"), "翻倍卡");
    Ok({{"cmd", "frames"}, {"n", 30}});
    Ok({{"cmd", "click"}, {"path", kNotesClose}});
    EXPECT_TRUE(StepUntil([&] { return UIManager::Instance()->FindUI("UILuckyWheelItem") == nullptr; }));
    EXPECT_NE(Page(), nullptr) << "the wheel stays";
}

TEST_F(WheelPage, WithNoFreeSpinLeftTheSpinNeedsAVideo) {
    Start();
    SetPlayer({{"wheel_total_count", 3}});  // the script's fourth entry: the 0.1元 red packet
    SetDaily("wheel_free_used", 3);
    OpenWheel();
    EXPECT_EQ(Text(kCount), "剩余次数：0次");
    EXPECT_FALSE(Exists(kGold));
    ASSERT_TRUE(Exists(kAds));
    const engine::Json before = Player();

    Ok({{"cmd", "click"}, {"path", kAds}});  // the desktop ads bridge pays the video at once
    ASSERT_TRUE(StepUntil([&] { return Page()->IsSpinning; }));
    EXPECT_EQ(SpinToRewardPopup(), "0.10元");
    CollectReward(3);
    EXPECT_EQ(Player()["cash"].get<long long>() - before["cash"].get<long long>(), 10);
    EXPECT_EQ(Text(kCount), "剩余次数：0次");
    EXPECT_TRUE(Exists(kAds));
}

TEST_F(WheelPage, ThreeFreeSpinsThenSpinsAfterAVideo) {
    Start();
    OpenWheel();
    // The script's first four results: 0.5元, a card, 50 g (doubled by the card), 0.1元.
    struct Step {
        const char* button;
        const char* prize;  // the reward popup's amount, or empty for the card's toast
        const char* countAfter;
    };
    long long spins = 0;
    for (const Step& step : {Step{kGold, "0.50元", "剩余次数：2次"}, Step{kGold, "", "剩余次数：1次"},
                             Step{kGold, "X100", "剩余次数：0次"}, Step{kAds, "0.10元", "剩余次数：0次"}}) {
        ASSERT_TRUE(Exists(step.button)) << step.prize;
        EXPECT_FALSE(Exists(step.button == kGold ? kAds : kGold)) << "one spin button at a time";
        Ok({{"cmd", "click"}, {"path", step.button}});
        ASSERT_TRUE(StepUntil([&] { return Page()->IsSpinning; }));
        if (*step.prize) {
            EXPECT_EQ(SpinToRewardPopup(), step.prize);
            CollectReward(spins);
        } else {
            Ok({{"cmd", "advance"}, {"seconds", UILuckyWheel::kSpinSeconds + UILuckyWheel::kSettleSeconds + 0.1}});
            ASSERT_TRUE(StepUntil([&] { return Toasted("已领取翻倍卡一张"); }));
            EXPECT_TRUE(StepUntil([&] { return Player()["wheel_total_count"].get<long long>() == spins + 1; }));
            Ok({{"cmd", "advance"}, {"seconds", UILuckyWheel::kSettleSeconds + 0.1}});
        }
        ++spins;
        EXPECT_EQ(Text(kCount), step.countAfter) << step.prize;
    }
    EXPECT_EQ(Player()["today"]["wheel_free_used"].get<long long>(), 3);
    EXPECT_TRUE(Exists(kAds));
}

TEST_F(WheelPage, ADoublingCardDoublesTheNextWaterPrizeOnly) {
    Start();
    SetPlayer({{"wheel_total_count", 1}});  // the script goes on: card, then 50 g
    OpenWheel();

    Ok({{"cmd", "click"}, {"path", kGold}});
    EXPECT_EQ(Page()->GotReward, UILuckyWheel::Reward::CARD);
    const float angle = Page()->TargetAngle;
    EXPECT_TRUE((angle >= 59 && angle <= 85) || (angle >= 239 && angle <= 265)) << angle;
    Ok({{"cmd", "advance"}, {"seconds", UILuckyWheel::kSpinSeconds + UILuckyWheel::kSettleSeconds + 0.1}});
    ASSERT_TRUE(StepUntil([&] { return Toasted("已领取翻倍卡一张"); }));
    EXPECT_EQ(Text(kCard), "2");
    EXPECT_EQ(Player()["wheel_grass_times"].get<long long>(), 2);
    Ok({{"cmd", "advance"}, {"seconds", UILuckyWheel::kSettleSeconds + 0.1}});

    const long long grassBefore = Player()["grass"].get<long long>();
    Ok({{"cmd", "click"}, {"path", kGold}});
    EXPECT_EQ(Page()->GotReward, UILuckyWheel::Reward::WATER_FIFTY);
    EXPECT_EQ(SpinToRewardPopup(), "X100");
    EXPECT_EQ(Text(kCard), "1") << "a water prize uses the multiplier up";
    CollectReward(2);
    const engine::Json after = Player();
    EXPECT_EQ(after["grass"].get<long long>() - grassBefore, 100);
    EXPECT_EQ(after["wheel_grass_times"].get<long long>(), 1);
    EXPECT_EQ(LocalStorage::ScbWaterCount().Value(), after["grass"].get<int>());
}

TEST_F(WheelPage, AFailedRefreshLocksTheSpinsAndSaysSo) {
    Start();
    GameConsts broken = GameConsts::Current();
    broken.SERVER_URL = "http://127.0.0.1:9";  // the discard port: nothing answers
    GameConsts::Install(broken);
    UIManager::Instance()->OpenUIAsyncForget(UILuckyWheel::kPagePath);
    ASSERT_TRUE(StepUntil([&] { return Toasted("读取数据失败，请检查网络后再尝试"); }));
    Ok({{"cmd", "frames"}, {"n", 2}});
    EXPECT_EQ(Text(kCount), "剩余次数：？次");
    EXPECT_FALSE(Exists(kGold));
    EXPECT_EQ(Ok({{"cmd", "find"}, {"path", kAds}})["objects"][0].value("interactable", true), false);
    Page()->StartWheelRotating();  // a video that paid out anyway turns nothing
    EXPECT_TRUE(Page()->IsSpinning);
    EXPECT_EQ(WheelAngle(), 0.0f);
    EXPECT_TRUE(Exists(kClose));
}

// Offscreen pictures. The game scene behind the page is hidden, so that the pictures show the
// page alone and do not change when the home screen does.
class WheelScreens : public WheelPage {
protected:
    void ExpectMatchesReference(const std::string& name, const std::string& page = "UILuckyWheel") {
        HideAllBut(page);
        FeaturePageFixture::ExpectMatchesReference("tests/client/game/wheel/references", name);
    }
};

TEST_F(WheelScreens, TheWheelAtRestAndMidSpinLookAsCommitted) {
    Start(ClientMode::Offscreen);
    OpenWheel();
    Ok({{"cmd", "frames"}, {"n", 30}});
    ExpectMatchesReference("wheel_at_rest");

    Page()->SetRandomSeed(7);
    Ok({{"cmd", "click"}, {"path", kGold}});
    Ok({{"cmd", "advance"}, {"seconds", 1.0}});
    ExpectMatchesReference("wheel_mid_spin");
}

TEST_F(WheelScreens, ThePrizeNotesLookAsCommitted) {
    Start(ClientMode::Offscreen);
    OpenWheel();
    Ok({{"cmd", "click"}, {"path", kNotes}});
    ASSERT_TRUE(StepUntil([&] { return Exists(kNotesClose); }));
    Ok({{"cmd", "frames"}, {"n", 30}});
    ExpectMatchesReference("wheel_prize_notes", "UILuckyWheelItem");
}

}  // namespace
}  // namespace startup_test
