// The home screen's rules, case by case: how much a tap pours, the treasure box's threshold,
// the tree's start state, the pasture's texts, the progress bar, yesterday's reward and the
// countdown text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "client/ads/EventKeys.h"
#include "client/game/home/GameController.h"
#include "client/game/home/GameUIView.h"
#include "client/game/home/TreeBeManager.h"

namespace {

// The static rules of GameController, TreeBeManager and GameUIView are called with plain numbers,
// so no scene or server is needed. Each table places cases on both sides of the points where a
// rule changes its answer. The expected values are written out rather than computed, so a changed
// threshold, rounding or text shows up as a failed case. The tests share no state and can run in
// any order.
TEST(HomeRules, OneTapPoursByTheWaterHeldAndTheWateringsSoFar) {
    struct Case {
        int water, waterings, poured;
    };
    // -1: nothing is poured and the kettle offers water for an ad instead.
    for (const Case c : {Case{0, 0, 0}, Case{0, 10, 0}, Case{-5, 10, 0}, Case{9, 3, 100}, Case{9, 5, -1},
                         Case{9, 40, -1}, Case{1, 40, -1}, Case{10, 40, 10}, Case{69, 40, 10}, Case{70, 40, 50},
                         Case{199, 40, 50}, Case{200, 40, 100}, Case{5000, 40, 100}, Case{30, 4, 100}}) {
        // The first five waterings pour 100 g from any positive amount, so 9 g after 3 waterings
        // still gives 100. After that the water held decides: under 10 g gives -1, 10 to 69 pours
        // 10, 70 to 199 pours 50, and 200 or more pours 100. With zero or less the answer is 0,
        // not -1.
        EXPECT_EQ(GameController::PourAmount(c.water, c.waterings), c.poured)
            << c.water << " g after " << c.waterings << " waterings";
    }
}

TEST(HomeRules, TheTreasureBoxNeedsMoreWateringsAsMoreBoxesAreDrawn) {
    struct Case {
        int draws, waterings, left;
    };
    // Up to 4 draws a box needs 10 waterings, at 5 it needs 15, and at 100 it needs 30. With 5
    // draws and 6 waterings, 15 - 6 leaves 9. Waterings beyond the need leave 0, never a negative
    // number.
    for (const Case c : {Case{0, 0, 10}, Case{4, 6, 4}, Case{4, 10, 0}, Case{5, 6, 9}, Case{6, 14, 1}, Case{6, 15, 0},
                         Case{99, 20, 0}, Case{100, 29, 1}, Case{100, 30, 0}, Case{100, 45, 0}}) {
        EXPECT_EQ(GameController::TreasureWateringsLeft(c.draws, c.waterings), c.left)
            << c.draws << " draws, " << c.waterings << " waterings";
    }
}

TEST(HomeRules, TheTreeStartsByWateringCountThenByItsStoredStatus) {
    struct Case {
        int waterings, status;
        TreeStateType state;
    };
    // Below six waterings the count alone decides, so status 2 at zero waterings is still Corn_0.
    // From six on the status picks the tree, and a status outside 0 to 2 falls back to Corn_0.
    for (const Case c :
         {Case{0, 2, TreeStateType::Corn_0}, Case{1, 0, TreeStateType::Corn_1}, Case{2, 0, TreeStateType::Corn_1},
          Case{3, 0, TreeStateType::Corn_2}, Case{5, 1, TreeStateType::Corn_2}, Case{6, 0, TreeStateType::Tree},
          Case{6, 1, TreeStateType::TreeFlower}, Case{60, 2, TreeStateType::TreeFruit},
          Case{60, 3, TreeStateType::Corn_0}, Case{60, -1, TreeStateType::Corn_0}}) {
        EXPECT_EQ(TreeBeManager::StartState(c.waterings, c.status), c.state)
            << c.waterings << " waterings, status " << c.status;
    }
}

TEST(HomeRules, PastureTextsCountTheFirstCowAndSixfoldYieldPerLandCow) {
    EXPECT_EQ(GameUIView::CowNumText(0), "当前奶牛<color=#EEDB6F>1只</color>");
    EXPECT_EQ(GameUIView::YieldText(0), "牛奶产量<color=#EEDB6F>1倍</color>");
    EXPECT_EQ(GameUIView::CowNumText(2), "当前奶牛<color=#EEDB6F>3只</color>");
    // The first cow yields 1 and each land cow adds 6, so two land cows give 1 + 2 * 6 = 13.
    EXPECT_EQ(GameUIView::YieldText(2), "牛奶产量<color=#EEDB6F>13倍</color>");
    EXPECT_EQ(GameUIView::YieldText(5), "牛奶产量<color=#EEDB6F>31倍</color>");
}

TEST(HomeRules, TheProgressBarGrowsFromItsEndCapAndTheTextCountsWhatIsLeft) {
    struct Case {
        float progress, width;
        const char* text;
    };
    for (const Case c : {Case{0, 85, "100.0"}, Case{37.5f, 211.75f, "62.5"}, Case{99.96f, 422.86f, "0.0"},
                         Case{100, 423, "0.0"}, Case{12.34f, 126.71f, "87.7"}}) {
        // The bar runs from 85 to 423, which is 3.38 per percent: 37.5 gives 85 + 126.75 = 211.75.
        // The text rounds what is left to one decimal, so 99.96 already reads "0.0".
        EXPECT_NEAR(GameUIView::ProgressBarWidth(c.progress), c.width, 0.01) << c.progress;
        EXPECT_EQ(GameUIView::ProgressText(c.progress), c.text) << c.progress;
    }
}

TEST(HomeRules, YesterdaysRewardIsHalfTheGramsWithAFloorAndACap) {
    struct Case {
        int quantity, reward;
    };
    for (const Case c : {Case{1, 1}, Case{3, 1}, Case{4, 2}, Case{5, 2}, Case{300, 150}, Case{1001, 500},
                         Case{1002, 500}, Case{50000, 500}}) {
        // Halves round down, so 5 gives 2. One gram would give 0 and is raised to 1, and 1002
        // would give 501 and is held at 500.
        EXPECT_EQ(GameUIView::YesterdayReward(c.quantity), c.reward) << c.quantity;
    }
    // Unlike the reward, the preview has no floor of 1: nothing watered today shows 0.
    EXPECT_EQ(GameUIView::TomorrowPreview(0), 0);
    EXPECT_EQ(GameUIView::TomorrowPreview(999), 499);
    EXPECT_EQ(GameUIView::TomorrowPreview(1000), 500);
    EXPECT_EQ(GameUIView::TomorrowPreview(1001), 500);
}

TEST(HomeRules, TheCountdownReadsWholeHoursAndMinutes) {
    // 3725 seconds is 1 hour, 2 minutes and 5 seconds, and the leftover seconds are dropped rather
    // than rounded up.
    EXPECT_EQ(GameUIView::CountdownText(3725), "1时2分后可领取");
    EXPECT_EQ(GameUIView::CountdownText(59), "0时0分后可领取");
    EXPECT_EQ(GameUIView::CountdownText(86399), "23时59分后可领取");
}

TEST(HomeRules, FirstDayWateringEventsMarkTheFirstFifthTenthFifteenthTwentiethAndThirtieth) {
    const std::string fired[] = {EventKeys::CUS_FD_KETTLE_BUTTON_CLICK_1,  EventKeys::CUS_FD_KETTLE_BUTTON_CLICK_5,
                                 EventKeys::CUS_FD_KETTLE_BUTTON_CLICK_10, EventKeys::CUS_FD_KETTLE_BUTTON_CLICK_15,
                                 EventKeys::CUS_FD_KETTLE_BUTTON_CLICK_20, EventKeys::CUS_FD_KETTLE_BUTTON_CLICK_30};
    int seen = 0;
    for (int before = 0; before < 40; ++before) {
        // The argument is the count before the tap, so 0 stands for the first watering and 29 for
        // the thirtieth. Counts without an event return null.
        const char* event = GameUIView::FirstDayWateringEvent(before);
        if (!event) continue;
        // This has to stop the test before the next line, because a seventh event would read past
        // the end of the array.
        ASSERT_LT(seen, 6) << before;
        EXPECT_EQ(event, fired[seen]) << before;
        ++seen;
    }
    EXPECT_EQ(seen, 6);
    EXPECT_EQ(GameUIView::FirstDayWateringEvent(29), fired[5]);
}

}  // namespace
