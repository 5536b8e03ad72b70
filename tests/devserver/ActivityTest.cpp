/*
 * Runs a player's activities against the server's request handlers: the phone collection's sign-in
 * and wheel, the clock-in tasks, the lottery and the grass leaderboard. One player is logged in
 * before each test, and its token goes with each game request. Admin calls set balances, move the
 * day on or seed results, and the stored state is read back to check what a reply claims. The
 * database is new for each test, but days, counts and balances carry over from step to step within
 * it, so the order of the calls matters.
 */
#include <set>

#include "devserver/Codes.h"
#include "tests/devserver/DevServerFixture.h"

namespace devserver::test {
namespace {

using engine::Json;

class DevServerActivity : public DevServerTest {
protected:
    void SetUp() override {
        // The base class builds the server that Login calls, so it has to run first.
        DevServerTest::SetUp();
        m_Token = Login("player");
    }
    // The record is taken by value and moved on, because Call adds the version and token to it
    // before sealing it.
    GameReply Post(const std::string& path, Json record = Json::object()) {
        return Call(path, std::move(record), m_Token);
    }
    std::string m_Token;
};

TEST_F(DevServerActivity, CollectPhoneSignInOncePerDayAndCycleOverAWeek) {
    auto info = Post("/api/collect_phone/info").data;
    EXPECT_EQ(info["can_sign_in"], 1);
    EXPECT_EQ(info["config"]["sign_in_rewards"].size(), 7u);
    EXPECT_EQ(info["config"]["wheel_rewards"].size(), 8u);
    EXPECT_EQ(Post("/api/collect_phone/can_draw").data["can_draw"], 1);

    std::vector<int> pieces;
    // Eight days, one more than the cycle: day 6 gives sign_in_days 7, and day 7 gives 7 % 7 + 1 =
    // 1 with the first reward again.
    for (int day = 0; day < 8; ++day) {
        auto signed_ = Post("/api/collect_phone/sign_in");
        // Stops on a refusal, whose data would be null and could not be read below.
        ASSERT_EQ(signed_.code, 0) << day;
        pieces.push_back(signed_.data["reward_phone_debris_count"]);
        EXPECT_EQ(signed_.data["sign_in_days"], day % 7 + 1);
        EXPECT_EQ(signed_.data["can_sign_in"], 0);
        // The second try on the same day is refused, and the rollover then opens the next day for
        // the next pass.
        EXPECT_EQ(Post("/api/collect_phone/sign_in").code, codes::kAlreadySignedIn);
        Admin("/rollover");
    }
    EXPECT_EQ(pieces, (std::vector<int>{1, 1, 2, 2, 3, 3, 5, 1}));
}

TEST_F(DevServerActivity, CollectPhoneWheelNeedsDrawsAndPaysAListedPrize) {
    // A new player holds no draws. This refusal differs from the daily limit met further down.
    EXPECT_EQ(Post("/api/collect_phone/wheel_spin").code, codes::kNoDrawLeft);
    // Nine draws are more than the five spins a day allows, so the loop ends at the daily limit
    // and not for lack of draws: 9 - 5 = 4 remain.
    SetFields("player", {{"phone_draw_count", 9}});
    auto config = Post("/api/collect_phone/info").data["config"]["wheel_rewards"];
    for (int i = 0; i < 5; ++i) {
        auto before = State("player");
        auto spin = Post("/api/collect_phone/wheel_spin");
        ASSERT_EQ(spin.code, 0);
        // Reward ids start at 1 and the array at 0, so id 3 is config[2].
        auto prize = config[spin.data["reward_id"].get<int>() - 1];
        EXPECT_EQ(prize["reward_type"], spin.data["reward_type"]);
        EXPECT_EQ(prize["reward"], spin.data["reward"]);
        auto after = State("player");
        // The prize may go to any of three balances, so their changes are added up. The sum must
        // equal the reward whichever one was paid.
        int gained = (after["phone_debris"].get<int>() - before["phone_debris"].get<int>()) +
                     (after["red_packet_debris"].get<int>() - before["red_packet_debris"].get<int>()) +
                     (after["milk"].get<int>() - before["milk"].get<int>());
        EXPECT_EQ(gained, spin.data["reward"].get<int>());
        // Counts down from 4 after the first spin to 0 after the fifth.
        EXPECT_EQ(spin.data["today_can_draw_count"], 4 - i);
    }
    EXPECT_EQ(Post("/api/collect_phone/wheel_spin").code, codes::kNoDrawToday);
    EXPECT_EQ(State("player")["phone_draw_count"], 4) << "a refused spin keeps its draw";
}

TEST_F(DevServerActivity, ClockInLadderStreakWheelAndWithdrawalChance) {
    SetFields("player", {{"grass", 10000}});
    // Without any feeding, neither the first task's reward nor the wheel is open.
    EXPECT_EQ(Post("/api/clock_in/draw_reward", {{"id", 1}}).code, codes::kRewardNotReady);
    EXPECT_EQ(Post("/api/clock_in/wheel/spin", {{"id", 1}}).code, codes::kClockInWheelClosed);
    // Ten feedings of 1 grass each make task 1 ready to collect. The 10000 grass set above covers
    // them.
    for (int i = 0; i < 10; ++i) Post("/api/pasture/feed", {{"grass", 1}});
    auto drawn = Post("/api/clock_in/draw_reward", {{"id", 1}});
    ASSERT_EQ(drawn.code, 0);
    EXPECT_EQ(drawn.data["reward_cash"], 30);
    EXPECT_EQ(drawn.data["cash"], 30);
    const auto& items = drawn.data["clock_in_info"]["items"];
    EXPECT_EQ(items[0]["id"], 2) << "a collected task leaves the list";
    // Task 2 moves to the front with status 1, while the task behind it still has status 0.
    EXPECT_EQ(items[0]["status"], 1);
    EXPECT_EQ(items[1]["status"], 0);

    // Once task 1 is collected the wheel goes by task 2: id 1 is a bad parameter, and a single
    // spin with id 2 closes it.
    EXPECT_EQ(Post("/api/clock_in/wheel/spin", {{"id", 1}}).code, codes::kBadParameter);
    auto spin = Post("/api/clock_in/wheel/spin", {{"id", 2}});
    ASSERT_EQ(spin.code, 0);
    EXPECT_EQ(Post("/api/clock_in/wheel/spin", {{"id", 2}}).code, codes::kClockInWheelClosed);
    int type = spin.data["reward_type"];
    int reward = spin.data["reward"];
    auto info = Post("/api/clock_in/info").data["items"][0];
    auto state = State("player");
    // The prize is not known beforehand, so the checks follow its type. Type 5 pays nothing yet:
    // cash stays at 30, and the player gets an hour in which to withdraw.
    if (type == 5) {
        EXPECT_EQ(info["wheel_status"], 3);
        EXPECT_EQ(info["withdraw_lose_time"], m_Server->Clock().Now() + 3600);
        EXPECT_EQ(spin.data["cash"], 30);
        EXPECT_EQ(Post("/api/clock_in/withdraw", {{"android_id", "a"}}).code, codes::kWechatNotBound);
    } else {
        // The clock-in popups only show the prize: the spin pays it and answers the balances.
        EXPECT_EQ(info["wheel_status"], 2);
        // Type 1 adds to the 30 already collected, so a reward of 20 would give 50. Type 2 pays
        // fruit, which started at 0.
        EXPECT_EQ(spin.data["cash"], type == 1 ? 30 + reward : 30);
        EXPECT_EQ(spin.data["fruit"], type == 2 ? reward : 0);
        EXPECT_EQ(state["cash"], spin.data["cash"]);
        // The reply's "fruit" and the stored "milk" are the same balance.
        EXPECT_EQ(state["milk"], spin.data["fruit"]);
    }

    // Streak: a second day in a row, then a missed day.
    Admin("/rollover");
    // The streak goes up through feeding on the new day, not through the rollover alone.
    for (int i = 0; i < 10; ++i) Post("/api/pasture/feed", {{"grass", 1}});
    EXPECT_EQ(Post("/api/clock_in/info").data["clock_in_day"], 2);
    // The first rollover ends day two and the second passes a day without feeding, which resets
    // the streak to 0.
    Admin("/rollover");
    Admin("/rollover");
    EXPECT_EQ(Post("/api/clock_in/info").data["clock_in_day"], 0);
}

TEST_F(DevServerActivity, ClockInWithdrawalChanceExpiresAndPaysOnce) {
    // Writes the chance straight into the account, so the test does not depend on what the wheel
    // gives. It is worth 30 fen for 60 seconds, and account_type 2 passes the WeChat check.
    SetFields("player", {{"withdraw_chance_fen", 30},
                         {"cash", 100},
                         {"account_type", 2},
                         {"withdraw_chance_until", m_Server->Clock().Now() + 60}});
    auto paid = Post("/api/clock_in/withdraw", {{"android_id", "aid"}});
    ASSERT_EQ(paid.code, 0);
    // 100 - 30 = 70. The payment also uses up the chance, so the same request then fails.
    EXPECT_EQ(paid.data["cash"], 70);
    EXPECT_EQ(Post("/api/clock_in/withdraw", {{"android_id", "aid"}}).code, codes::kWithdrawChanceGone);
    SetFields("player", {{"withdraw_chance_fen", 30}, {"withdraw_chance_until", m_Server->Clock().Now() + 60}});
    // One second past the 60 that the new chance lasts.
    Admin("/clock", {{"advance", 61}});
    EXPECT_EQ(Post("/api/clock_in/withdraw", {{"android_id", "aid"}}).code, codes::kWithdrawChanceGone);
    // The chance is open again, but 500 fen is more than the 70 left, so the refusal is about the
    // balance.
    SetFields("player", {{"withdraw_chance_fen", 500}, {"withdraw_chance_until", m_Server->Clock().Now() + 60}});
    EXPECT_EQ(Post("/api/clock_in/withdraw", {{"android_id", "aid"}}).code, codes::kBalanceTooLow);
}

TEST_F(DevServerActivity, LotteryEntryByVideosDrawnTheNextDayAndCollectedOnce) {
    auto list = Post("/api/lottery/list").data["items"];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["need_rv_count"], 3);
    // Each post counts one video. The first two leave the entry open, the third completes it, and
    // a fourth is refused.
    for (int i = 1; i <= 3; ++i) {
        // The item is copied out, since the reply it comes from is a temporary that ends with this
        // statement.
        auto entered = Post("/api/lottery/participate_in", {{"lottery_id", 1}}).data["items"][0];
        EXPECT_EQ(entered["current_rv_count"], i);
        EXPECT_EQ(entered["is_participate_in"], i == 3 ? 1 : 0);
    }
    EXPECT_EQ(Post("/api/lottery/participate_in", {{"lottery_id", 1}}).code, codes::kAlreadyEntered);
    EXPECT_EQ(Post("/api/lottery/participate_in", {{"lottery_id", 3}}).data["items"][2]["is_participate_in"], 1)
        << "free entry";
    EXPECT_EQ(Post("/api/lottery/participate_in", {{"lottery_id", 77}}).code, codes::kBadParameter);
    // Kept before the rollover, because records and rewards are looked up by the date of entry.
    std::string today = engine::ParseJson(engine::DumpCompact(Admin("/clock")))["date"];
    EXPECT_TRUE(Post("/api/lottery/records").data["items"].empty()) << "today's entries are not drawn yet";

    Admin("/rollover");
    // The player entered lotteries 1 and 3, so this win in lottery 2 adds a third record to the
    // two entries.
    Admin("/lottery/win", {{"device_id", "player"}, {"lottery_id", 2}});
    Admin("/lottery/public_winner", {{"nick_name", "小红"}, {"title", "纯牛奶一箱"}});
    auto records = Post("/api/lottery/records").data["items"];
    ASSERT_EQ(records.size(), 3u);
    std::set<int> statuses;
    for (const auto& r : records) {
        EXPECT_EQ(r["lottery_date"], today);
        statuses.insert(r["win_status"].get<int>());
    }
    EXPECT_TRUE(statuses.count(1)) << "the seeded win";
    // Month 13 is no date, and it is refused as a bad parameter.
    EXPECT_EQ(Post("/api/lottery/draw_reward", {{"lottery_id", 2}, {"lottery_date", "2020-13-01"}}).code,
              codes::kBadParameter);
    auto prize = Post("/api/lottery/draw_reward", {{"lottery_id", 2}, {"lottery_date", today}});
    ASSERT_EQ(prize.code, 0);
    EXPECT_EQ(prize.data["reward_type"], 2);
    // The player had no milk before, so the new balance equals the reward.
    EXPECT_EQ(prize.data["milk"], prize.data["reward"]);
    EXPECT_EQ(Post("/api/lottery/draw_reward", {{"lottery_id", 2}, {"lottery_date", today}}).code,
              codes::kAlreadyCollected);
    // The list holds the seeded public winner alone; the player's own win is not in it.
    EXPECT_EQ(Post("/api/lottery/yesterday_win").data["items"],
              (Json::array({{{"nick_name", "小红"}, {"title", "纯牛奶一箱"}}})));
}

TEST_F(DevServerActivity, LeaderboardRanksTodayAndPaysYesterdaysPlaceOnce) {
    SetFields("player", {{"grass", 10000}});
    // 500 grass lies between the seeded 900 and 100, which puts the player second of three.
    Post("/api/pasture/feed", {{"grass", 500}});
    Admin("/rank/seed", {{"nick_name", "高手"}, {"grass", 900}});
    Admin("/rank/seed", {{"nick_name", "新手"}, {"grass", 100}});
    auto today = Post("/api/rank/today").data;
    ASSERT_EQ(today["rank_list"].size(), 3u);
    EXPECT_EQ(today["rank_list"][0]["nick_name"], "高手");
    EXPECT_EQ(today["self_info"]["ranking"], 2);
    EXPECT_EQ(today["self_info"]["grass"], 500);
    EXPECT_EQ(today["self_info"]["reward_list"],
              (Json::array({{{"reward_type", 1}, {"reward", 300}}, {{"reward_type", 2}, {"reward", 50}}})));
    EXPECT_EQ(Post("/api/rank/draw_reward").code, codes::kNoRankReward) << "today's place pays tomorrow";

    Admin("/rollover");
    // The day's three places move to yesterday's list, and today's starts empty.
    EXPECT_EQ(Post("/api/rank/yesterday").data["rank_list"].size(), 3u);
    EXPECT_TRUE(Post("/api/rank/today").data["rank_list"].empty());
    EXPECT_EQ(Post("/api/rank/reward").data["reward_list"].size(), 2u);
    auto paid = Post("/api/rank/draw_reward");
    ASSERT_EQ(paid.code, 0);
    // The player had neither cash nor milk, so the balances are just the second-place reward: type
    // 1 as cash, type 2 as milk.
    EXPECT_EQ(paid.data, (Json{{"cash", 300}, {"milk", 50}}));
    EXPECT_EQ(Post("/api/rank/draw_reward").code, codes::kNoRankReward);
    EXPECT_TRUE(Post("/api/rank/reward").data["reward_list"].empty());
}

}  // namespace
}  // namespace devserver::test
