// The client's memory of the player: counters and flags kept in the stored settings so they
// survive restarts, and the mirrors of the last pasture answer for the running process.
// The persisted reactive values are created together, in a fixed order, on first use, and
// belong to the current Application; the plain stored values are read and written through
// on every access. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "client/game/LocalProperty.h"
#include "client/server/records.h"

class LocalStorage {
public:
    // ---- Persisted reactive values ----
    static LocalBoolProperty& IsPrivacyAgree();
    static LocalIntProperty& ScbTodayWaterCount();
    static LocalIntProperty& ScbWaterCount();
    static LocalIntProperty& ScbWateredCount();
    static LocalIntProperty& ScbWateringCount();
    static LocalIntProperty& ScbFruitCount();
    static LocalIntProperty& TreasureBoxDrawCount();
    static LocalIntProperty& TreasureBoxWateringCount();
    static LocalIntProperty& ScbLocalWaterItemCount();
    static LocalIntProperty& ScbLocalWatering();
    static LocalIntProperty& ScbHasDrawWaterReward();

    // ---- Plain stored values ----
    static bool UserFisrtEnteredHomePage();
    static void SetUserFisrtEnteredHomePage(bool value);
    // A one-way latch: reads true for any non-zero stored int; assigning false does nothing.
    static bool IsBindWX();
    static void SetIsBindWX(bool value);
    static int TotalPlayDay();
    static void SetTotalPlayDay(int value);
    static int WheelFreeCount();
    static void SetWheelFreeCount(int value);
    static int WheelTotalCount();
    static void SetWheelTotalCount(int value);
    static int WaterTimes();
    static void SetWaterTimes(int value);
    static bool IsFisrtHarvestMilk();
    static void SetIsFisrtHarvestMilk(bool value);
    static int YesterdayWateringQuantity();
    static void SetYesterdayWateringQuantity(int value);
    static int TreeStatus();
    static void SetTreeStatus(int value);
    static int RVLimitStartTime();
    static void SetRVLimitStartTime(int value);
    static bool IsRVLimitReach();
    static void SetIsRVLimitReach(bool value);
    static bool IsBornType();
    static void SetIsBornType(bool value);
    static bool UserGuideShow();
    static void SetUserGuideShow(bool value);

    // Marks the red-packet shop item `index` as redeemed, under "RedPacket<index>".
    static void SetRedPacketListDone(int index);
    static bool IsRedPacketListDone(int index);

    // ---- Values of the running process (mirrors of the last pasture answer) ----
    static std::vector<CowList>& cow_list();
    static int& TodayFeedCount();
    static int& TodayRewardCount();
    static int& TodayRewardTime();
    static int& TodayRewardGet();
};
