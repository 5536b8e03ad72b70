// The clock-in page end to end: the headless client against the reference server, moved
// through game days with the admin interface and pressed through the automation driver.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "client/game/PlayerData.h"
#include "client/rewards/signin/Lottery.h"
#include "client/rewards/signin/RedPackText.h"
#include "client/rewards/signin/SignInRedPackItem.h"
#include "client/rewards/signin/SignInRedPackItemCurrent.h"
#include "client/rewards/signin/WithDrawPrompt.h"
#include "client/server/GameConsts.h"
#include "client/server/SyncTime.h"
#include "engine/ui/Image.h"
#include "tests/client/rewards/signin/SignInFixture.h"
#include "tests/support/LogExpectations.h"

namespace signin_test {
namespace {

// The client is booted but the page is still closed when a test body begins. Tests can therefore
// prepare feedings, balances and daily counters on the server first, and the page's first answer
// already contains them.
class SignInFlow : public SignInFixture {
protected:
    SignInFlow() { StartAtNoon(); }

    // The prompt panel on show, by its object name.
    std::string PromptShown() {
        // The first panel found wins, so two panels shown at once would be reported as the earlier
        // name in this list. "none" means that none of the four is present.
        for (const char* panel : {"NotUnlockedPrompt", "LotteryPrompt", "NotGetRewardPrompt", "GetWithdrawPrompt"}) {
            if (Exists(std::string(kPrompt) + panel)) return panel;
        }
        return "none";
    }

    int RowsShown() {
        int shown = 0;
        // Counts the visible rows among signInRedPackItem1 to 5. It does not check that they are
        // contiguous, so tests that care look at single rows by number.
        for (int i = 1; i <= 5; ++i) shown += Exists(kRows + std::to_string(i)) ? 1 : 0;
        return shown;
    }
};

// Builds one ladder entry. The reward is in fen, so 200 is drawn as 2元. Status 1 marks the task in
// progress and 0 a task ahead, and loseTime is an absolute server time stamp, not a duration.
ClockInInfoItem Task(int id, int needDay, int clockInDay, int rewardCash, int status, int rewardStatus = 0,
                     int wheelStatus = 0, int loseTime = 0) {
    ClockInInfoItem item;
    item.id = id;
    item.title = "任务" + std::to_string(id);
    item.need_day = needDay;
    item.clock_in_day = clockInDay;
    item.reward_cash = rewardCash;
    item.status = status;
    item.reward_status = rewardStatus;
    item.wheel_status = wheelStatus;
    item.withdraw_amount_text = "0.3";
    item.withdraw_lose_time = loseTime;
    return item;
}

// The ladder as the page draws a given answer: rows by status, the veil, amounts, bars, the
// get button and the prompt panel by wheel status.
TEST_F(SignInFlow, TheLadderFollowsTheRecordItIsGiven) {
    OpenPage();
    // The chance's end is an absolute stamp, so the cases are built around the client's view of
    // the server time: now + 600 is still open, now - 5 is already over.
    const int now = static_cast<int>(ServerManager::ServerTime()->NowStamp());
    struct Case {
        const char* what;
        std::vector<ClockInInfoItem> items;
        int rows;
        const char* amount;  // of the task in progress
        float fill;          // of the task in progress
        bool getButton;
        const char* prompt;
    };
    // All cases are drawn one after another on the same page, so their order matters. The unknown
    // wheel status 7 expects NotUnlockedPrompt because the case before it left that panel on show.
    // The bar is clock_in_day / need_day, capped at full: 1 of 3 gives a third, 20 of 15 gives 1,
    // and a need of 0 also gives 1 rather than a division by zero.
    const std::vector<Case> cases{
        {"one in progress, three ahead",
         {Task(1, 3, 1, 200, 1, 1, 1), Task(2, 7, 1, 50, 0), Task(3, 15, 1, 35, 0), Task(4, 30, 1, 2000, 0)},
         3,
         "2元",
         1.0f / 3,
         true,
         "LotteryPrompt"},
        {"two ahead later",
         {Task(2, 7, 2, 50, 1, 0, 2), Task(3, 15, 2, 35, 0), Task(4, 30, 2, 2000, 0)},
         2,
         "0.5元",
         2.0f / 7,
         false,
         "NotGetRewardPrompt"},
        {"no days needed",
         {Task(3, 0, 0, 35, 1, 2, 0), Task(4, 30, 0, 2000, 0)},
         1,
         "0.35元",
         1.0f,
         false,
         "NotUnlockedPrompt"},
        {"days past the need", {Task(3, 15, 20, 800, 1, 1, 0)}, 0, "8元", 1.0f, true, "NotUnlockedPrompt"},
        {"a status the client does not know keeps the panel",
         {Task(4, 30, 3, 2000, 1, 0, 7)},
         0,
         "20元",
         0.1f,
         false,
         "NotUnlockedPrompt"},
        {"an open chance", {Task(4, 30, 3, 2000, 1, 0, 3, now + 600)}, 0, "20元", 0.1f, false, "GetWithdrawPrompt"},
        {"a chance already expired",
         {Task(4, 30, 3, 2000, 1, 0, 3, now - 5)},
         0,
         "20元",
         0.1f,
         false,
         "NotUnlockedPrompt"},
    };
    for (const Case& c : cases) {
        ClockInInfo info;
        info.clock_in_day = 3;
        info.today_feed_count = 4;
        info.need_feed_count = 10;
        info.items = c.items;
        // The record is handed straight to the page, so the ladder can show combinations without
        // bringing the server into each state. The frames that follow let the bars finish filling
        // before the fill is read.
        Await(Page()->getClockInDataAsync(info, true));
        Ok({{"cmd", "frames"}, {"n", 40}});
        EXPECT_EQ(RowsShown(), c.rows) << c.what;
        EXPECT_EQ(Text(std::string(kCurrent) + "redPackAmount"), c.amount) << c.what;
        EXPECT_NEAR(Page()->signInRedPackItemCurrent->progressBar->fillAmount, c.fill, 1e-4) << c.what;
        EXPECT_EQ(Exists(std::string(kCurrent) + "getButton"), c.getButton) << c.what;
        EXPECT_EQ(PromptShown(), c.prompt) << c.what;
        if (c.rows > 0) {
            EXPECT_FALSE(Exists(std::string(kRows) + "1/shadow")) << c.what;
        }
        // Only the nearest task ahead is unveiled. Each shown row from the second on must carry
        // the shadow.
        for (int row = 2; row <= c.rows; ++row) {
            EXPECT_TRUE(Exists(std::string(kRows) + std::to_string(row) + "/shadow")) << c.what << " row " << row;
        }
    }
    // The day and feeding counts are the same in every case, so one check after the last is
    // enough.
    EXPECT_EQ(Text(std::string(kPanel) + "signInDayRow"), "连续打卡3天");
    EXPECT_EQ(Text(std::string(kPanel) + "waterProgress"), "打卡进度：4/10次喂草");
}

TEST(SignInTexts, AmountsAndCountdownsAtTheirBoundaries) {
    // Trailing zeros are dropped but the zeros within an amount are kept: 110 fen is 1.1, 101 is
    // 1.01 and 5 is 0.05.
    for (const auto& [fen, text] : std::vector<std::pair<long long, std::string>>{
             {200, "2"}, {50, "0.5"}, {35, "0.35"}, {5, "0.05"}, {0, "0"}, {2000, "20"}, {101, "1.01"}, {110, "1.1"}}) {
        EXPECT_EQ(RedPackText::Yuan(fen), text) << fen;
    }
    // Minutes are not carried over into hours. 3725 seconds are 62 * 60 + 5, so 62:05, and 6000
    // seconds need three digits, 100:00. Shorter values are padded to two digits.
    for (const auto& [seconds, clock] : std::vector<std::pair<int, std::string>>{{3725, "62:05"},
                                                                                 {3600, "60:00"},
                                                                                 {60, "01:00"},
                                                                                 {59, "00:59"},
                                                                                 {1, "00:01"},
                                                                                 {0, "00:00"},
                                                                                 {6000, "100:00"}}) {
        EXPECT_EQ(WithDrawPrompt::CountdownText("0.3", seconds), "恭喜获得0.3元提现机会，" + clock + "后失效")
            << seconds;
    }
}

TEST_F(SignInFlow, TheTenthFeedingClocksInAndTheDaysRedPacketIsCollected) {
    // One feeding short of the ten a day needs, so the page must still show no streak, no get
    // button and a locked wheel.
    Water(9);
    OpenPage();
    EXPECT_EQ(Text(std::string(kPanel) + "signInDayRow"), "连续打卡0天");
    EXPECT_EQ(Text(std::string(kPanel) + "waterProgress"), "打卡进度：9/10次喂草");
    EXPECT_EQ(PromptShown(), "NotUnlockedPrompt");
    EXPECT_FALSE(Exists(std::string(kCurrent) + "getButton"));

    // The feeding goes to the server without passing through the page, which shows the new count
    // only after a reload.
    Water(1);
    Reload();
    EXPECT_EQ(Text(std::string(kPanel) + "signInDayRow"), "连续打卡1天");
    EXPECT_EQ(Text(std::string(kPanel) + "waterProgress"), "打卡进度：10/10次喂草");
    EXPECT_EQ(Text(std::string(kCurrent) + "title"), "打卡1天");
    EXPECT_EQ(Text(std::string(kCurrent) + "progressBarNumber"), "1/1");
    EXPECT_EQ(Text(std::string(kCurrent) + "redPackAmount"), "0.3元");
    EXPECT_EQ(PromptShown(), "LotteryPrompt");
    EXPECT_EQ(RowsShown(), 4);
    EXPECT_EQ(Text(std::string(kRows) + "1/title"), "连续打卡3天");
    EXPECT_EQ(Text(std::string(kRows) + "1/progressBarNumber"), "1/3");
    EXPECT_FALSE(Exists(std::string(kRows) + "1/shadow")) << "the first task ahead is not veiled";
    EXPECT_TRUE(Exists(std::string(kRows) + "2/shadow"));

    const long long cashBefore = Player()["cash"].get<long long>();
    Ok({{"cmd", "click"}, {"path", std::string(kCurrent) + "getButton"}});
    // Looked at before waiting for the reward popup, so the button has to go with the press and
    // not with the server's answer.
    EXPECT_FALSE(Exists(std::string(kCurrent) + "getButton")) << "hidden at the press";
    ASSERT_TRUE(StepUntil([&] { return Exists("//UIRewardPopup/MainContent/closeButton"); }));
    Ok({{"cmd", "frames"}, {"n", 30}});
    EXPECT_EQ(Text("//UIRewardPopup/MainContent/numText"), "0.30元");
    EXPECT_TRUE(Exists("//UIRewardPopup/MainContent/closeButton/confirmText"));
    const long long cashAfter = Player()["cash"].get<long long>();
    EXPECT_EQ(cashAfter - cashBefore, 30);
    // The client's own balance must already equal the server's, before the popup is closed and the
    // page reloads.
    EXPECT_EQ(static_cast<long long>(PlayerData::Instance()->Cash.Value()), cashAfter);

    Ok({{"cmd", "click"}, {"path", "//UIRewardPopup/MainContent/closeButton"}});
    SettleRequests();
    EXPECT_EQ(Player()["cash"].get<long long>(), cashAfter) << "the confirm popup submits nothing";
    // With the one-day task collected, the three-day task moves from the first row ahead into the
    // place of the task in progress, and the rows shrink from 4 to 3.
    EXPECT_EQ(Text(std::string(kCurrent) + "title"), "连续打卡3天");
    EXPECT_EQ(Text(std::string(kCurrent) + "progressBarNumber"), "1/3");
    EXPECT_EQ(RowsShown(), 3) << "the collected task left the ladder and the last row is hidden";
}

TEST_F(SignInFlow, ConsecutiveDaysGrowTheStreakAndAMissedDayEndsIt) {
    Water(10);
    NextDay();
    Water(10);
    OpenPage();
    EXPECT_EQ(Text(std::string(kPanel) + "signInDayRow"), "连续打卡2天");
    // The one-day task was never collected, so it is still the one in progress and the three-day
    // task stays in row 1, now at 2 of 3.
    EXPECT_EQ(Text(std::string(kRows) + "1/progressBarNumber"), "2/3");

    NextDay();  // nothing fed on this day
    // Days 1 and 2 were fed and day 3 was not. This second step closes day 3, so the page is
    // opened on day 4 with a whole day missed.
    NextDay();
    OpenPage();
    EXPECT_EQ(Text(std::string(kPanel) + "signInDayRow"), "连续打卡0天");
    EXPECT_EQ(Text(std::string(kPanel) + "waterProgress"), "打卡进度：0/10次喂草");
    EXPECT_EQ(Text(std::string(kRows) + "1/progressBarNumber"), "0/3");
    EXPECT_EQ(PromptShown(), "NotUnlockedPrompt");
    // A reached task stays collectable although the streak broke.
    EXPECT_EQ(Text(std::string(kCurrent) + "progressBarNumber"), "0/1");
    EXPECT_TRUE(Exists(std::string(kCurrent) + "getButton"));

    // Feeding after the break starts a new streak at 1 instead of resuming at 3, and it opens the
    // wheel again for that day.
    Water(10);
    Reload();
    EXPECT_EQ(Text(std::string(kPanel) + "signInDayRow"), "连续打卡1天");
    EXPECT_EQ(PromptShown(), "LotteryPrompt");
}

// What each prize of the server's clock-in wheel does to the player, by prize id.
struct PrizeEffect {
    // A key of the player's JSON. The change is in that field's own unit: fen for cash and for the
    // withdrawal chance, a plain count for milk.
    const char* field;
    long long change;
};
// Every pair of field and change is unique, which lets the test recognise the prize from the
// balances alone. If two prizes had the same effect, the search would settle on the higher id.
const std::map<int, PrizeEffect> kClockInPrizes{
    {1, {"cash", 10}}, {2, {"milk", 10}}, {3, {"withdraw_chance_fen", 30}}, {4, {"cash", 20}}, {5, {"milk", 20}},
    {6, {"cash", 50}}, {7, {"milk", 5}},  {8, {"withdraw_chance_fen", 50}}};

TEST_F(SignInFlow, TheWheelsLastLitCellIsThePrizeTheServerPaid) {
    Water(10);
    OpenPage();
    ASSERT_EQ(PromptShown(), "LotteryPrompt");
    Ok({{"cmd", "click"}, {"path", std::string(kPrompt) + "LotteryPrompt/lotteryButton"}});
    // The spin button has to be interactable, not just present, before it is pressed.
    ASSERT_TRUE(StepUntil([&] {
        return Do({{"cmd", "find"}, {"path", std::string(kWheel) + "SpinBtn"}})["objects"][0].value("interactable",
                                                                                                    false);
    }));
    // Cells count from 0 and prize ids from 1, so ItemImg0 shows prize 1 and ItemImg2 shows prize
    // 3, the chance of 30 fen.
    EXPECT_EQ(Text(std::string(kWheel) + "ItemImg0/itemButtonUnselected/unselectedRewardText"), "现金红包");
    EXPECT_EQ(Text(std::string(kWheel) + "ItemImg2/itemButtonUnselected/unselectedNumberText"), "0.3元");

    const engine::Json before = Player();
    Ok({{"cmd", "click"}, {"path", std::string(kWheel) + "SpinBtn"}});
    // Which cell is lit, frame by frame, as the player sees it.
    std::vector<int> lit;
    // Runs parallel to lit: entry i is the number of polls during which the cell of step i stayed
    // lit.
    std::vector<int> framesLit;
    ASSERT_TRUE(StepUntil([&] {
        // The spin button disappears with the wheel, which marks the end of the walk.
        if (!Exists(std::string(kWheel) + "SpinBtn")) return true;
        for (int cell = 0; cell < 8; ++cell) {
            if (!Exists(std::string(kWheel) + "ItemImg" + std::to_string(cell) + "/itemButtonSelected")) continue;
            // A cell that stays lit over several frames is one step and only raises its count. The
            // same cell lit again a round later is a new step, because another cell came in
            // between.
            if (lit.empty() || lit.back() != cell) {
                lit.push_back(cell);
                framesLit.push_back(0);
            }
            ++framesLit.back();
        }
        return false;
    }));
    const engine::Json after = Player();
    int paid = 0;
    // Compares the server's balances from before the spin and after it. 0 is not a prize id, so it
    // stands for no match.
    for (const auto& [id, effect] : kClockInPrizes) {
        if (after[effect.field].get<long long>() - before[effect.field].get<long long>() == effect.change) paid = id;
    }
    ASSERT_NE(paid, 0) << "the server paid one of its prizes";
    const int position = paid - 1;  // the server's prizes fill the ring in order
    // Four full rounds of 8 cells, then the cells up to and including the prize. For prize 3 the
    // position is 2, so 35 cells are lit, and the last has index 34, where 34 % 8 is 2 again.
    ASSERT_EQ(static_cast<int>(lit.size()), 33 + position);
    for (size_t i = 0; i < lit.size(); ++i) EXPECT_EQ(lit[i], static_cast<int>(i % 8)) << "step " << i;
    EXPECT_EQ(lit.back(), position);
    EXPECT_GE(framesLit.back(), 55) << "the cell won is held for a second";
    // Step 1 stands for all the short ones. The size check above guarantees at least 33 entries,
    // so the index exists.
    EXPECT_LE(framesLit[1], 9) << "the others for an eighth";

    const bool chance = kClockInPrizes.at(paid).field == std::string("withdraw_chance_fen");
    // A withdrawal chance is announced by a toast alone, while cash and milk open the reward
    // popup, which has to be closed before the page can be checked further.
    if (chance) {
        EXPECT_TRUE(Toasted("恭喜获得提现机会" + std::string(paid == 3 ? "0.3" : "0.5") + "元"));
    } else {
        ASSERT_TRUE(StepUntil([&] {
            // The confirm text may sit beside the close button or beneath it, so either place
            // counts as the popup being ready.
            return Exists("//UIRewardPopup/MainContent/confirmText") ||
                   Exists("//UIRewardPopup/MainContent/closeButton/confirmText");
        }));
        Ok({{"cmd", "click"}, {"path", "//UIRewardPopup/MainContent/closeButton"}});
    }
    SettleRequests();
    // A chance won can be withdrawn at once. After any other prize the day's wheel is used up, so
    // the panel changes to the one for a spin without a chance.
    EXPECT_EQ(PromptShown(), chance ? "GetWithdrawPrompt" : "NotGetRewardPrompt");
    EXPECT_EQ(static_cast<long long>(PlayerData::Instance()->Cash.Value()), after["cash"].get<long long>());
    EXPECT_EQ(LocalStorage::ScbFruitCount().Value(), after["milk"].get<int>());
}

TEST_F(SignInFlow, AWithdrawalNeedsWeChatFirstThenPaysTheChanceOut) {
    const long long now = ServerNow();
    // 3725 seconds give a countdown from 62:05. There is no feeding in this test, so the chance is
    // the only reason for a withdrawal panel.
    Admin("/user/set",
          {{"device_id", device},
           {"fields", {{"cash", 100}, {"withdraw_chance_fen", 30}, {"withdraw_chance_until", now + 3725}}}});
    OpenPage();
    ASSERT_EQ(PromptShown(), "GetWithdrawPrompt");
    const std::string countdown = Text(std::string(kPrompt) + "GetWithdrawPrompt/timeText");
    // rfind at position 0 tests for a prefix. Leaving out the last digit accepts 62:05 down to
    // 62:00, as some seconds may pass while the page opens.
    EXPECT_EQ(countdown.rfind("恭喜获得0.3元提现机会，62:0", 0), 0u) << countdown;
    const int left = Page()->withdrawPrompt->SecondsLeft();
    Advance(3);
    EXPECT_EQ(Page()->withdrawPrompt->SecondsLeft(), left - 3) << "one second off each second";

    Ok({{"cmd", "click"}, {"path", std::string(kPrompt) + "GetWithdrawPrompt/WithDrawButton"}});
    // 20201: the hint that WeChat must be bound first, closed by the player.
    const std::string hintClose = "//WeChatBindingHintView/panel/_closeBtn";
    ASSERT_TRUE(StepUntil([&] { return Exists(hintClose); }));
    Ok({{"cmd", "frames"}, {"n", 30}});
    Ok({{"cmd", "click"}, {"path", hintClose}});
    SettleRequests();
    EXPECT_EQ(Player()["cash"].get<long long>(), 100) << "nothing paid before the binding";

    // The client has no binding page yet: the account is bound on the server's side.
    Admin("/user/set", {{"device_id", device}, {"fields", {{"account_type", 2}}}});
    // The refused attempt must not use up the chance: the same panel is still there, and the
    // second press goes out without reopening the page.
    ASSERT_EQ(PromptShown(), "GetWithdrawPrompt");
    Ok({{"cmd", "click"}, {"path", std::string(kPrompt) + "GetWithdrawPrompt/WithDrawButton"}});
    ASSERT_TRUE(StepUntil([&] { return Toasted("提现成功"); }, 5)) << engine::DumpCompact(Ok({{"cmd", "toasts"}}));
    SettleRequests();
    // 100 fen less the chance of 30.
    EXPECT_EQ(Player()["cash"].get<long long>(), 70);
    // The chance is spent and nothing was fed today, so the page returns to the locked wheel.
    EXPECT_EQ(PromptShown(), "NotUnlockedPrompt");
}

TEST_F(SignInFlow, AnExpiredCountdownFallsBackAndReloadsTheServersState) {
    Water(10);  // clocked in today, so the server's own state after the chance is "spin"
    // Marks today's wheel as used, so the server's state after the chance is NotGetRewardPrompt.
    // An expired chance on its own draws NotUnlockedPrompt, as in the ladder test, so the panel at
    // the end tells a real reload from the local fallback.
    Admin("/user/daily", {{"device_id", device}, {"name", "clock_wheel_spun"}, {"value", 1}});
    const long long now = ServerNow();
    Admin("/user/set",
          {{"device_id", device}, {"fields", {{"withdraw_chance_fen", 50}, {"withdraw_chance_until", now + 30}}}});
    SyncClock();
    OpenPage();
    ASSERT_EQ(PromptShown(), "GetWithdrawPrompt");
    EXPECT_TRUE(Page()->withdrawPrompt->TimerRunning());
    // One second past the end of the 30-second chance. Advance moves the client's time too, so the
    // page's own timer runs out.
    Advance(31);
    SettleRequests();
    EXPECT_EQ(PromptShown(), "NotGetRewardPrompt");
    EXPECT_FALSE(Page()->withdrawPrompt->TimerRunning());
}

TEST_F(SignInFlow, RefusalsAndFailuresShowWhatTheRulesSay) {
    Water(10);
    OpenPage();

    // The red packet was collected elsewhere: the server refuses, no popup, the page reloads.
    ASSERT_TRUE(Exists(std::string(kCurrent) + "getButton"));
    // Collects task 1 behind the page's back. The page still offers the button, and the press that
    // follows meets a server that has already paid.
    ASSERT_TRUE(Await(ServerManager::PostClockInDrawReward(1)).has_value());
    Ok({{"cmd", "click"}, {"path", std::string(kCurrent) + "getButton"}});
    SettleRequests();
    EXPECT_FALSE(Exists("//UIRewardPopup/MainContent/closeButton"));
    EXPECT_EQ(Text(std::string(kCurrent) + "title"), "连续打卡3天") << "reloaded";

    // The wheel was spun elsewhere today: the spin is refused and the wheel stays open.
    Ok({{"cmd", "click"}, {"path", std::string(kPrompt) + "LotteryPrompt/lotteryButton"}});
    SettleRequests();
    // Set only once the wheel is open, so the page still offers a spin that the server now
    // refuses.
    Admin("/user/daily", {{"device_id", device}, {"name", "clock_wheel_spun"}, {"value", 1}});
    Ok({{"cmd", "click"}, {"path", std::string(kWheel) + "SpinBtn"}});
    SettleRequests();
    EXPECT_TRUE(Exists(std::string(kWheel) + "CloseBtn"));
    // The refusal must give the button back, or the open wheel would be left with a dead control.
    EXPECT_TRUE(
        Do({{"cmd", "find"}, {"path", std::string(kWheel) + "SpinBtn"}})["objects"][0].value("interactable", false));
    Ok({{"cmd", "click"}, {"path", std::string(kWheel) + "CloseBtn"}});
    Ok({{"cmd", "frames"}, {"n", 3}});
    EXPECT_FALSE(Exists(std::string(kWheel) + "SpinBtn"));
    // -1 is none of the prize ids 1 to 8, so no prize is left over from the refused spin.
    EXPECT_EQ(Page()->lottery->id, -1);

    // A bound account with too little cash, then a chance that the server's clock has passed.
    Admin("/user/set", {{"device_id", device},
                        {"fields",
                         {{"account_type", 2},
                          {"cash", 10},
                          {"withdraw_chance_fen", 50},
                          {"withdraw_chance_until", ServerNow() + 600}}}});
    Reload();
    ASSERT_EQ(PromptShown(), "GetWithdrawPrompt");
    Ok({{"cmd", "click"}, {"path", std::string(kPrompt) + "GetWithdrawPrompt/WithDrawButton"}});
    EXPECT_TRUE(StepUntil([&] { return Toasted("红包不足"); }));
    SettleRequests();
    // Moves the server's clock without running the client's time. Advance would also let the
    // 600-second countdown run out, and the withdrawal panel would be gone before the press.
    Admin("/clock", {{"advance", 601}});
    SyncClock();
    Ok({{"cmd", "click"}, {"path", std::string(kPrompt) + "GetWithdrawPrompt/WithDrawButton"}});
    EXPECT_TRUE(StepUntil([&] { return Toasted("网络超时"); })) << "a code of its own: the chance is gone";
    SettleRequests();
    // Neither refusal may take anything from the balance.
    EXPECT_EQ(Player()["cash"].get<long long>(), 10);
}

TEST_F(SignInFlow, APageThatCannotLoadSaysSoAndKeepsItsLook) {
    // A copy of the current constants with only the address changed. It is installed after the
    // client has booted, so the boot succeeds and just the later requests fail.
    GameConsts broken = GameConsts::Current();
    broken.SERVER_URL = "http://127.0.0.1:9";  // the discard port: nothing answers
    GameConsts::Install(broken);
    // OpenPage cannot be used here: it waits for a feeding goal above 0, which arrives only with a
    // successful answer.
    UIManager::Require().OpenUIAsyncForget(UISignInRedPack::kPagePath);
    ASSERT_TRUE(StepUntil([&] { return Toasted(UISignInRedPack::kLoadFailedToast); }));
    EXPECT_EQ(Text(std::string(kPanel) + "signInDayRow"), "连续打卡0天");
    // The goal is 0 as well, unlike the 0/10 of a page that has loaded.
    EXPECT_EQ(Text(std::string(kPanel) + "waterProgress"), "打卡进度：0/0次喂草");
}

TEST_F(SignInFlow, TheHomeScreensButtonOpensThePage) {
    Ok({{"cmd", "click"}, {"path", "//GameUIView/CommonUI/UIClockInReward/SignInRedPack"}});
    // The page object alone is not enough. A feeding goal above 0 shows that its first answer has
    // arrived, so the text below is the server's and not the initial 0/0.
    ASSERT_TRUE(StepUntil([&] { return Page() && Page()->NeedWateringCount() > 0; }));
    EXPECT_EQ(Text(std::string(kPanel) + "waterProgress"), "打卡进度：0/10次喂草");
    Ok({{"cmd", "click"}, {"path", std::string(kPanel) + "closeButton"}});
    Ok({{"cmd", "frames"}, {"n", 5}});
    // After the close button and a few frames the page can no longer be found as open.
    EXPECT_EQ(Page(), nullptr);
}

}  // namespace
}  // namespace signin_test
