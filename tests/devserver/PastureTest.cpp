/*
 * Plays the feeding, reward, wheel, adoption and milk rules through whole game requests, with a
 * newly logged-in account for each test. Admin calls set balances, move the clock and turn the day
 * over, so a test need not play or wait its way to a situation. Outcomes are read from the replies
 * and, where a refusal must leave no trace, from the stored state of the account. The calls in a
 * test build on each other, so their order matters.
 */
#include "devserver/Codes.h"
#include "tests/devserver/DevServerFixture.h"

namespace devserver::test {
namespace {

using engine::Json;

class DevServerPasture : public DevServerTest {
protected:
    // The base fixture is prepared before Login makes use of it.
    void SetUp() override {
        DevServerTest::SetUp();
        m_Token = Login("farmer");
    }
    // The grass member is the amount of water to spend; a new account has 300.
    GameReply Feed(int grams) { return Call("/api/pasture/feed", {{"grass", grams}}, m_Token); }
    // In the calls below, type 1 is cash, 2 fruit that is added to milk, 3 water, 4 the wheel's
    // doubling card and 8 the first milk harvest. The source says what earned the reward, for
    // example 1 a video, 2 the wheel, 3 the treasure box, 4 yesterday's feeding and 5 today's
    // timed reward.
    GameReply Submit(int type, int reward, int source) {
        return Call("/api/reward/submit", {{"reward_type", type}, {"reward", reward}, {"source", source}}, m_Token);
    }
    std::string m_Token;
};

TEST_F(DevServerPasture, FeedingSpendsWaterAndCountsTheDay) {
    auto reply = Feed(20);
    ASSERT_EQ(reply.code, 0);
    EXPECT_EQ(reply.data["grass"], 280);
    const auto& p = reply.data["pasture_info"];
    EXPECT_EQ(p["total_grass_value"], 20);
    EXPECT_EQ(p["total_feed_count"], 1);
    EXPECT_EQ(p["today_feed_count"], 1);
    EXPECT_EQ(p["today_feed_quantity"], 20);
    EXPECT_EQ(p["cow_list"].size(), 5u);
    // A new account's own cow stands beside the lands; the lands start empty.
    EXPECT_EQ(p["cow_list"][0], (Json{{"land_id", 1}, {"has_cow", 0}}));
    EXPECT_EQ(p["cow_list"][4], (Json{{"land_id", 5}, {"has_cow", 0}}));
    EXPECT_EQ(reply.data["reward_draw_count"], 0);
    // The info route must return the same object that the feed reply embeds, so a client can
    // refresh from either.
    EXPECT_EQ(Call("/api/pasture/info", Json::object(), m_Token).data, p);
}

TEST_F(DevServerPasture, FeedingRefusesBadAmountsAndWritesNothing) {
    struct Case {
        Json grass;
        int code;
    };
    // 301 is a valid amount that the starting balance of 300 cannot pay, while 10001 is refused as
    // a parameter although the balance would not cover it either. The text "10" and the fraction
    // 1.5 show that nothing is converted or rounded.
    for (const auto& c : std::vector<Case>{{0, codes::kBadParameter},
                                           {-5, codes::kBadParameter},
                                           {10001, codes::kBadParameter},
                                           {"10", codes::kBadParameter},
                                           {1.5, codes::kBadParameter},
                                           {301, codes::kNotEnoughWater}}) {
        EXPECT_EQ(Call("/api/pasture/feed", {{"grass", c.grass}}, m_Token).code, c.code) << c.grass;
    }
    auto state = State("farmer");
    EXPECT_EQ(state["grass"], 300);
    EXPECT_EQ(state["total_feed_count"], 0);
    EXPECT_EQ(state["today"]["feed_count"], 0);
}

TEST_F(DevServerPasture, EveryTenthFeedGrantsAPhoneDrawAndClocksIn) {
    // The sixty feeds of this test cost 600, more than the 300 of a new account.
    SetFields("farmer", {{"grass", 100000}});
    for (int i = 1; i < 10; ++i) ASSERT_EQ(Feed(10).data["reward_draw_count"], 0) << i;
    EXPECT_EQ(Feed(10).data["reward_draw_count"], 1);
    auto clock = Call("/api/clock_in/info", Json::object(), m_Token).data;
    EXPECT_EQ(clock["clock_in_day"], 1);
    EXPECT_EQ(clock["today_feed_count"], 10);
    EXPECT_EQ(clock["items"][0]["reward_status"], 1) << "the one-day task is ready";
    EXPECT_EQ(clock["items"][0]["wheel_status"], 1);
    // Sixty feeds at one draw in ten would make six draws; the daily cap holds the count at five.
    for (int i = 0; i < 50; ++i) Feed(10);
    EXPECT_EQ(State("farmer")["phone_draw_count"], 5) << "five draws a day at most";
}

TEST_F(DevServerPasture, RolloverStartsANewDayAndOffersYesterdaysReward) {
    Feed(100);
    Feed(50);
    EXPECT_EQ(Submit(3, 1, 4).code, codes::kRewardNotReady) << "no reward before a day has passed";
    Admin("/rollover");
    auto p = Call("/api/pasture/info", Json::object(), m_Token).data;
    EXPECT_EQ(p["today_feed_count"], 0);
    EXPECT_EQ(p["today_feed_quantity"], 0);
    EXPECT_EQ(p["yesterday_feed_quantity"], 150);
    EXPECT_EQ(p["total_feed_count"], 2);
    EXPECT_EQ(p["has_draw_yesterday_grass_reward"], 0);

    // Yesterday's 100 + 50 allow 75. This refusal must not use up the claim, since the right
    // amount is paid straight after it.
    EXPECT_EQ(Submit(3, 76, 4).code, codes::kRewardOverLimit) << "half of yesterday's 150 g";
    auto paid = Submit(3, 75, 4);
    ASSERT_EQ(paid.code, 0);
    EXPECT_EQ(paid.data["has_draw_yesterday_grass_reward"], 1);
    EXPECT_EQ(paid.data["grass"], 300 - 150 + 75);
    EXPECT_EQ(Submit(3, 75, 4).code, codes::kAlreadyCollected);
    // The field reads 1 although 75 of water were paid, so it does not hold the amount.
    EXPECT_EQ(Call("/api/pasture/info", Json::object(), m_Token).data["today_get_grass"], 1);
}

TEST_F(DevServerPasture, TodaysTimedRewardOpensAfterFiveFeedsAndNoon) {
    // The fixture's clock stands at noon, so three hours back is morning, before the reward opens.
    Admin("/clock", {{"advance", -3 * 3600}});  // 09:00
    for (int i = 0; i < 5; ++i) Feed(40);
    auto p = Call("/api/pasture/info", Json::object(), m_Token).data;
    EXPECT_EQ(p["today_reward_feed_quantity"], 200);
    EXPECT_GT(p["today_reward_can_draw_time"].get<int64_t>(), m_Server->Clock().Now());
    // The amount is right and the five feeds are done, so the time of day is the only ground for
    // refusal.
    EXPECT_EQ(Submit(3, 120, 5).code, codes::kRewardNotReady);
    Admin("/clock", {{"advance", 3 * 3600}});
    EXPECT_EQ(Submit(3, 121, 5).code, codes::kRewardOverLimit) << "100 + 200 / 10";
    auto paid = Submit(3, 120, 5);
    ASSERT_EQ(paid.code, 0);
    EXPECT_EQ(paid.data["has_draw_today_grass_reward"], 1);
    EXPECT_EQ(Submit(3, 120, 5).code, codes::kAlreadyCollected);
}

TEST_F(DevServerPasture, RewardSubmitHonoursEachSourcesCaps) {
    struct Case {
        int type, reward, source, code;
    };
    // The cases run in order on one account: accepted rewards add up in the balances checked
    // below, and the second first-harvest claim is refused because of the one before it.
    for (const auto& c : std::vector<Case>{
             {3, 200, 1, 0},  // water for a video
             {3, 201, 1, codes::kRewardOverLimit},
             {3, 0, 1, codes::kBadParameter},
             {2, 100, 0, 0},  // tree fruit
             {2, 101, 0, codes::kRewardOverLimit},
             {1, 10, 0, codes::kRewardNotAllowed},  // draws pay their own cash
             {1, 200, 2, 0},                        // wheel cash
             {1, 201, 2, codes::kRewardOverLimit},
             {3, 500, 3, 0},  // treasure box
             {2, 200, 8, 0},  // growth level fruit
             {9, 1, 1, codes::kRewardNotAllowed},
             {3, 10, 6, codes::kRewardNotAllowed},
             {8, 4, 7, 0},  // first milk harvest
             {8, 4, 7, codes::kAlreadyCollected},
         }) {
        EXPECT_EQ(Submit(c.type, c.reward, c.source).code, c.code) << c.type << "/" << c.reward << "/" << c.source;
    }
    auto state = State("farmer");
    // The 200 comes from the wheel alone, because the cash sent with source 0 was refused.
    EXPECT_EQ(state["cash"], 200);
    EXPECT_EQ(state["grass"], 300 + 200 + 500);
    EXPECT_EQ(state["milk"], 100 + 200 + 4);
    // The first milk harvest brings a cow to adopt besides its 4 of milk.
    EXPECT_EQ(state["adoptable_cows"], 1);
    EXPECT_EQ(state["today"]["box_draws"], 1);

    // The table already took one video reward, so 29 more make thirty. The cap counts rewards and
    // not water, and the refused video cases did not use it up.
    for (int i = 1; i < 30; ++i) ASSERT_EQ(Submit(3, 1, 1).code, 0) << i;
    EXPECT_EQ(Submit(3, 1, 1).code, codes::kRewardOverLimit) << "thirty videos' water a day";
}

TEST_F(DevServerPasture, WheelSpinsCountDownFreeSpinsAndTheDoublingCardMultipliesWater) {
    auto info = Call("/api/wheel/info", Json::object(), m_Token).data;
    EXPECT_EQ(info, (Json{{"total_count", 0}, {"free_count", 3}, {"grass_times", 1}}));
    // Winning the card is a spin too, so the free spins fall from three to two.
    auto card = Submit(4, 1, 2);
    ASSERT_EQ(card.code, 0);
    EXPECT_EQ(card.data["wheel_water_times"], 2);
    EXPECT_EQ(card.data["wheel_free_count"], 2);
    // The limit of 100 applies to the submitted amount even while the multiplier is 2.
    EXPECT_EQ(Submit(3, 101, 2).code, codes::kRewardOverLimit);
    auto water = Submit(3, 100, 2);
    ASSERT_EQ(water.code, 0);
    EXPECT_EQ(water.data["wheel_water_times"], 1) << "the multiplier is spent";
    EXPECT_EQ(water.data["wheel_total_count"], 2);
    // The card and the water took two spins, so the 31 here, i from 2 to 32, bring the day to 33.
    // The refused 101 counted as none.
    for (int i = 2; i < 33; ++i) ASSERT_EQ(Submit(2, 1, 2).code, 0) << i;  // 3 free, 30 after videos
    EXPECT_EQ(Submit(2, 1, 2).code, codes::kRewardOverLimit);
    EXPECT_EQ(Call("/api/wheel/info", Json::object(), m_Token).data["free_count"], 0);
}

TEST_F(DevServerPasture, ProductionTasksGrantCowsToAdopt) {
    EXPECT_EQ(Call("/api/pasture/adopt", Json::object(), m_Token).code, codes::kNoCowToAdopt);
    EXPECT_EQ(Call("/api/pasture/yield/draw_reward", {{"task_id", 1}}, m_Token).code, codes::kTaskNotDone);
    EXPECT_EQ(Call("/api/pasture/yield/draw_reward", {{"task_id", 99}}, m_Token).code, codes::kBadParameter);
    SetFields("farmer", {{"total_feed_count", 50}});
    auto info = Call("/api/pasture/yield/info", Json::object(), m_Token).data;
    // A status of 0 means not done, 1 ready to collect and 2 collected; fifty feeds complete the
    // first task only.
    EXPECT_EQ(info["task_list"][0]["status"], 1);
    EXPECT_EQ(info["task_list"][0]["current_count"], 50);
    EXPECT_EQ(info["task_list"][1]["status"], 0);
    auto drawn = Call("/api/pasture/yield/draw_reward", {{"task_id", 1}}, m_Token);
    ASSERT_EQ(drawn.code, 0);
    EXPECT_EQ(drawn.data["cow_count"], 1);
    EXPECT_EQ(drawn.data["task_list"][0]["status"], 2);
    EXPECT_EQ(Call("/api/pasture/yield/draw_reward", {{"task_id", 1}}, m_Token).code, codes::kAlreadyCollected);
    auto adopted = Call("/api/pasture/adopt", Json::object(), m_Token);
    ASSERT_EQ(adopted.code, 0);
    EXPECT_EQ(adopted.data["cow_list"][0]["has_cow"], 1);
    EXPECT_EQ(adopted.data["cow_list"][1]["has_cow"], 0);
    // Cows are waiting but all five lands are taken, so the refusal must name the full pasture and
    // not a lack of cows.
    SetFields("farmer", {{"adoptable_cows", 9}, {"cow_count", 5}});
    EXPECT_EQ(Call("/api/pasture/adopt", Json::object(), m_Token).code, codes::kPastureFull);
}

TEST_F(DevServerPasture, TreeAgeMilestonesPayCashOnce) {
    // A total of 60 passes the first two milestones and falls short of the third.
    SetFields("farmer", {{"total_milk", 60}});
    auto items = Call("/api/milk/rewards", Json::object(), m_Token).data["items"];
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0]["status"], 1);
    EXPECT_EQ(items[1]["status"], 1);
    EXPECT_EQ(items[2]["status"], 0);
    EXPECT_EQ(Call("/api/milk/draw_reward", {{"reward_id", 3}}, m_Token).code, codes::kRewardNotReached);
    EXPECT_EQ(Call("/api/milk/draw_reward", {{"reward_id", 2}}, m_Token).data, (Json{{"cash", 50}}));
    EXPECT_EQ(Call("/api/milk/draw_reward", {{"reward_id", 2}}, m_Token).code, codes::kAlreadyCollected);
    // Reward ids start at 1 and the list at 0, so reward 2 is item 1.
    EXPECT_EQ(Call("/api/milk/rewards", Json::object(), m_Token).data["items"][1]["status"], 2);
}

}  // namespace
}  // namespace devserver::test
