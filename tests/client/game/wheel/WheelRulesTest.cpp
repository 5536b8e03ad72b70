// The lucky wheel's own rules, as tables: the sectors and their stop angles, the scripted
// first spins and the weighted draw after them, and the analytics bucket of a page opening.
#include <gtest/gtest.h>

#include <vector>

#include "client/ads/EventKeys.h"
#include "client/game/wheel/UILuckyWheel.h"
#include "tests/support/LogExpectations.h"

namespace {

using Reward = UILuckyWheel::Reward;

// The packaged weights: 2元 1, 0.5元 6, 0.1元 30, card 12, 10 g 60, 20 g 45, 30 g 25, 50 g 12,
// fruit 8 (199 in all).
LuckyWheelConfig PackagedWeights() {
    // Entry i gets id i + 1, in the order of the weights, so its running total is the S(i) named
    // beside the draw cases further down.
    LuckyWheelConfig config;
    const int weights[] = {1, 6, 30, 12, 60, 45, 25, 12, 8};
    for (int i = 0; i < 9; ++i) config.WheelRewardConfigs.push_back(WheelRewardConfig{i + 1, "", weights[i]});
    return config;
}

// For each reward this gathers the areas tagged with it and compares the whole list, so a missing
// or additional sector fails just as a shifted one does.
TEST(WheelRules, EachRewardStopsOnlyInsideItsOwnSectors) {
    const auto areas = UILuckyWheel::BuildAngleAreas();
    ASSERT_EQ(areas.size(), 10u);
    struct Case {
        Reward reward;
        std::vector<std::pair<float, float>> ranges;
    };
    for (const Case& c : {
             // Sector i is centred on 36 i degrees and reaches 13 to either side: sector 0 gives
             // -13 to 13, sector 6 is centred on 216 and gives 203 to 229. The card has two
             // sectors, 2 and 7, centred on 72 and 252.
             Case{Reward::WATER_TEN, {{-13, 13}}},
             Case{Reward::REDPOCKET_TWO, {{23, 49}}},
             Case{Reward::CARD, {{59, 85}, {239, 265}}},
             Case{Reward::WATER_FIFTY, {{95, 121}}},
             Case{Reward::FRUIT, {{131, 157}}},
             Case{Reward::WATER_THIRTY, {{167, 193}}},
             Case{Reward::REDPOCKET_POINT_FIVE, {{203, 229}}},
             Case{Reward::WATER_TWENTY, {{275, 301}}},
             Case{Reward::REDPOCKET_POINT_ONE, {{311, 337}}},
         }) {
        std::vector<std::pair<float, float>> found;
        for (const auto& area : areas) {
            // Areas are collected in sector order, so a reward with two ranges has to list the
            // lower one first.
            if (area.RewardType == c.reward) found.emplace_back(area.min, area.max);
        }
        EXPECT_EQ(found, c.ranges) << UILuckyWheel::RewardName(c.reward);
    }
    // Every stop keeps 5 degrees from the borders at 36 i + 18.
    for (std::size_t i = 0; i < areas.size(); ++i) {
        // For i = 6 the upper border is 216 + 18 = 234, and 229 + 5 meets it.
        EXPECT_FLOAT_EQ(areas[i].max + 5, 36.0f * i + 18) << i;
        EXPECT_FLOAT_EQ(areas[i].min - 5, 36.0f * i - 18) << i;
    }
}

// The number of spins already made is the index into the script, so 100 entries serve counts 0 to
// 99 and count 100 is the first to be drawn.
TEST(WheelRules, TheFirstHundredSpinsFollowTheScriptThenTheWeightsDecide) {
    const LuckyWheelConfig config = PackagedWeights();
    // The first and last entries differ from the filler, so an index that is off by one at either
    // end gives the wrong reward.
    std::vector<int> script(100, static_cast<int>(Reward::FRUIT));
    script[0] = static_cast<int>(Reward::REDPOCKET_POINT_FIVE);
    script[99] = static_cast<int>(Reward::CARD);
    struct Case {
        int spinsMade;
        // The number drawn, from 1 up to the sum of the weights, here 199.
        int r;
        Reward expected;
    };
    // The draw takes the first entry whose running total is at least r. With r = 7, S(0) = 1 is
    // too small and S(1) = 7 is enough; r = 8 moves on to S(2) = 37. The cases sit on both sides
    // of such borders.
    for (const Case c : {
             // By the weights, 199 would give the fruit, so this result can only come from the
             // script.
             Case{0, 199, Reward::REDPOCKET_POINT_FIVE},  // the script, whatever the draw
             Case{5, 1, Reward::FRUIT}, Case{99, 1, Reward::CARD},
             Case{100, 1, Reward::REDPOCKET_TWO},  // the draw: S(0) = 1
             Case{100, 2, Reward::REDPOCKET_POINT_FIVE}, Case{100, 7, Reward::REDPOCKET_POINT_FIVE},  // S(1) = 7
             Case{100, 8, Reward::REDPOCKET_POINT_ONE}, Case{100, 37, Reward::REDPOCKET_POINT_ONE},   // S(2) = 37
             Case{100, 49, Reward::CARD},                                                             // S(3) = 49
             Case{100, 50, Reward::WATER_TEN}, Case{150, 109, Reward::WATER_TEN},                     // S(4) = 109
             Case{150, 154, Reward::WATER_TWENTY},                                                    // S(5) = 154
             Case{150, 179, Reward::WATER_THIRTY},                                                    // S(6) = 179
             Case{150, 191, Reward::WATER_FIFTY},                                                     // S(7) = 191
             Case{150, 192, Reward::FRUIT}, Case{150, 199, Reward::FRUIT},                            // S(8) = 199
         }) {
        EXPECT_EQ(UILuckyWheel::DrawReward(config, script, c.spinsMade, c.r, Reward::WATER_TEN), c.expected)
            << "after " << c.spinsMade << " spins, r = " << c.r;
    }
}

TEST(WheelRules, ADrawThatNoWeightReachesKeepsThePreviousReward) {
    LuckyWheelConfig light = PackagedWeights();
    // With the last weight at 0 the running total ends at 191, so r = 195 reaches no entry and the
    // reward passed in last comes back.
    light.WheelRewardConfigs.back().weight = 0;  // 191 in all
    EXPECT_EQ(UILuckyWheel::DrawReward(light, {}, 120, 195, Reward::WATER_THIRTY), Reward::WATER_THIRTY);
    // A config with no entries has nothing to add up and ends the same way.
    EXPECT_EQ(UILuckyWheel::DrawReward(LuckyWheelConfig{}, {}, 120, 5, Reward::CARD), Reward::CARD);
}

TEST(WheelRules, AShortOrBrokenScriptFallsBackToTheDraw) {
    const LuckyWheelConfig config = PackagedWeights();
    // A script of three entries: the fourth spin is drawn.
    EXPECT_EQ(UILuckyWheel::DrawReward(config, {8, 8, 8}, 3, 1, Reward::WATER_TEN), Reward::REDPOCKET_TWO);
    engine::test::ExpectLog(engine::LogType::Warning, "is no reward");
    // Entry 12 stands for no reward, so a warning is logged and r = 50 decides: S(3) = 49 falls
    // short and S(4) = 109 reaches it.
    EXPECT_EQ(UILuckyWheel::DrawReward(config, {12}, 0, 50, Reward::FRUIT), Reward::WATER_TEN);
}

// Both ends of each bucket are tried, as the bounds are inclusive; 201 is past the last bucket and
// gives null.
TEST(WheelRules, APageOpeningIsCountedInTheBucketOfSpinsMade) {
    struct Case {
        int total;
        const char* event;
    };
    for (const Case c :
         {Case{0, EventKeys::CUS_TURNTABLE_BUTTON_CLICK_0_5}, Case{5, EventKeys::CUS_TURNTABLE_BUTTON_CLICK_0_5},
          Case{6, EventKeys::CUS_TURNTABLE_BUTTON_CLICK_6_10}, Case{10, EventKeys::CUS_TURNTABLE_BUTTON_CLICK_6_10},
          Case{11, EventKeys::CUS_TURNTABLE_BUTTON_CLICK_11_200},
          Case{200, EventKeys::CUS_TURNTABLE_BUTTON_CLICK_11_200}, Case{201, nullptr}}) {
        const char* event = UILuckyWheel::CountBucketEvent(c.total);
        EXPECT_STREQ(event ? event : "none", c.event ? c.event : "none") << c.total;
    }
}

}  // namespace
