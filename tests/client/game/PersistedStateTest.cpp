/*
 * Checks what the client keeps between starts, by setting values through LocalStorage,
 * LocalProperty and PlayerData and looking at the raw settings behind them. A value goes from a
 * setter into the settings under its key, and after Restart a getter has to find it there again.
 * The accessors are static and share the settings of the current ClientTestEnvironment, so each
 * test creates its own environment before calling any of them. Some tests go the other way and
 * write odd raw values first, to pin down how they are read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/game/LocalProperty.h"
#include "client/game/LocalStorage.h"
#include "client/game/PlayerData.h"
#include "tests/client/ClientTestEnvironment.h"

using client_test::ClientTestEnvironment;

TEST(LocalStorage, FirstStartReadsTheDefaultsAndWritesTheNonZeroOnes) {
    ClientTestEnvironment env;
    EXPECT_FALSE(LocalStorage::IsPrivacyAgree().Value());
    EXPECT_EQ(LocalStorage::ScbLocalWaterItemCount().Value(), 5);
    EXPECT_EQ(LocalStorage::ScbHasDrawWaterReward().Value(), 1);
    // These counters default to zero, so reading them must leave no key behind; the list of keys
    // at the end depends on that.
    for (auto* value :
         {&LocalStorage::ScbTodayWaterCount(), &LocalStorage::ScbWaterCount(), &LocalStorage::ScbWateredCount(),
          &LocalStorage::ScbWateringCount(), &LocalStorage::ScbFruitCount(), &LocalStorage::TreasureBoxDrawCount(),
          &LocalStorage::TreasureBoxWateringCount(), &LocalStorage::ScbLocalWatering()}) {
        EXPECT_EQ(value->Value(), 0);
    }
    EXPECT_TRUE(LocalStorage::UserFisrtEnteredHomePage());
    EXPECT_TRUE(LocalStorage::IsFisrtHarvestMilk());
    EXPECT_TRUE(LocalStorage::IsBornType());
    EXPECT_TRUE(LocalStorage::UserGuideShow());
    // A default of 1 that is not written to the settings, unlike the two properties above: this
    // getter supplies its default on reading, and no waterTimes key appears in the list below.
    EXPECT_EQ(LocalStorage::WaterTimes(), 1);
    EXPECT_FALSE(LocalStorage::IsBindWX());
    EXPECT_FALSE(LocalStorage::IsRVLimitReach());
    EXPECT_EQ(LocalStorage::TotalPlayDay(), 0);
    EXPECT_TRUE(LocalStorage::cow_list().empty());

    // Only the two values that differ from their type's zero are written back at once.
    std::vector<std::string> keys;
    // The comparison covers order as well as content, so an extra key, a missing one or a
    // different order fails.
    for (auto& entry : env.Settings().Entries()) keys.push_back(entry.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"ScbHasDrawWaterReward", "ScbLocalWaterItemCount"}));
    EXPECT_EQ(env.Settings().GetInt("ScbLocalWaterItemCount"), 5);
    EXPECT_EQ(env.Settings().GetInt("ScbHasDrawWaterReward"), 1);
}

// The keys are what players' devices hold: a renamed one reads its default on the next start.
// Each value is set to something other than its default, found under its exact key, and read
// back after a restart.
TEST(LocalStorage, EveryValueIsStoredUnderItsKeyAndReadBackFromIt) {
    // One stored value with its access reduced to int, so that counters and flags go through the
    // same loops. Flags travel as 0 and 1.
    struct Case {
        const char* key;
        std::function<void(int)> set;
        std::function<int()> get;
        int value;
    };
    // Holds the accessor and not the property it returns. The accessor is called afresh on every
    // set and get, so no reference obtained before the restart is used after it.
    auto property = [](auto& (*accessor)()) {
        return std::pair{std::function<void(int)>([accessor](int v) { accessor().SetValue(v); }),
                         std::function<int()>([accessor] { return static_cast<int>(accessor().Value()); })};
    };
    std::vector<Case> cases;
    auto add = [&](const char* key, std::pair<std::function<void(int)>, std::function<int()>> access, int value) {
        cases.push_back({key, std::move(access.first), std::move(access.second), value});
    };
    auto plain = [](void (*set)(int), int (*get)()) {
        return std::pair{std::function<void(int)>(set), std::function<int()>(get)};
    };
    // Bridges bool accessors to the int form: any non-zero value sets true, and true reads back as
    // 1.
    auto flag = [](void (*set)(bool), bool (*get)()) {
        return std::pair{std::function<void(int)>([set](int v) { set(v != 0); }),
                         std::function<int()>([get] { return get() ? 1 : 0; })};
    };
    // The key is not always the accessor's name: ScbTodayWaterCount is stored as TodayWaterCount,
    // yet ScbLocalWaterItemCount keeps its prefix. The counters get different numbers, 11 to 26,
    // so two accessors that swapped keys would be caught.
    add("isPrivacyAgree", property(&LocalStorage::IsPrivacyAgree), 1);
    add("TodayWaterCount", property(&LocalStorage::ScbTodayWaterCount), 11);
    add("WaterCount", property(&LocalStorage::ScbWaterCount), 12);
    add("WateredCount", property(&LocalStorage::ScbWateredCount), 13);
    add("WateringCount", property(&LocalStorage::ScbWateringCount), 14);
    add("FruitCount", property(&LocalStorage::ScbFruitCount), 15);
    add("TreasureBoxDrawCount", property(&LocalStorage::TreasureBoxDrawCount), 16);
    add("TreasureBoxWateringCount", property(&LocalStorage::TreasureBoxWateringCount), 17);
    add("ScbLocalWaterItemCount", property(&LocalStorage::ScbLocalWaterItemCount), 18);
    add("ScbLocalWatering", property(&LocalStorage::ScbLocalWatering), 19);
    // The default here is 1, so the changed value is 0. Reading 0 after the restart shows that a
    // stored zero is not mistaken for a missing value.
    add("ScbHasDrawWaterReward", property(&LocalStorage::ScbHasDrawWaterReward), 0);
    add("UserFisrtEnteredHomePage",
        flag(&LocalStorage::SetUserFisrtEnteredHomePage, &LocalStorage::UserFisrtEnteredHomePage), 0);
    // Has to be 1, because setting this flag to false writes no key at all.
    add("IsBindWX", flag(&LocalStorage::SetIsBindWX, &LocalStorage::IsBindWX), 1);
    add("TotalPlayDay", plain(&LocalStorage::SetTotalPlayDay, &LocalStorage::TotalPlayDay), 20);
    add("wheelFreeCount", plain(&LocalStorage::SetWheelFreeCount, &LocalStorage::WheelFreeCount), 21);
    add("wheelTotalCount", plain(&LocalStorage::SetWheelTotalCount, &LocalStorage::WheelTotalCount), 22);
    add("waterTimes", plain(&LocalStorage::SetWaterTimes, &LocalStorage::WaterTimes), 23);
    add("IsFisrtHarvestMilk", flag(&LocalStorage::SetIsFisrtHarvestMilk, &LocalStorage::IsFisrtHarvestMilk), 0);
    add("YesterdayWateringQuantity",
        plain(&LocalStorage::SetYesterdayWateringQuantity, &LocalStorage::YesterdayWateringQuantity), 24);
    add("TreeStatus", plain(&LocalStorage::SetTreeStatus, &LocalStorage::TreeStatus), 25);
    add("RVLimitStartTime", plain(&LocalStorage::SetRVLimitStartTime, &LocalStorage::RVLimitStartTime), 26);
    add("IsRVLimitReach", flag(&LocalStorage::SetIsRVLimitReach, &LocalStorage::IsRVLimitReach), 1);
    add("IsBornType", flag(&LocalStorage::SetIsBornType, &LocalStorage::IsBornType), 0);
    add("UserGuideShow", flag(&LocalStorage::SetUserGuideShow, &LocalStorage::UserGuideShow), 0);

    // The cases so far only hold functions; the first accessor call comes in the loop below, once
    // the environment exists.
    ClientTestEnvironment env;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        c.set(c.value);
        // The fallback of -1 tells a missing key from a stored 0, which several of the flags
        // expect.
        EXPECT_EQ(env.Settings().GetInt(c.key, -1), c.value);
    }
    env.Restart();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.get(), c.value);
    }
}

TEST(LocalStorage, ValuesSurviveARestart) {
    ClientTestEnvironment env;
    LocalStorage::ScbWaterCount().SetValue(420);
    LocalStorage::IsPrivacyAgree().SetValue(true);
    LocalStorage::SetWaterTimes(3);
    env.Restart();
    EXPECT_EQ(LocalStorage::ScbWaterCount().Value(), 420);
    EXPECT_TRUE(LocalStorage::IsPrivacyAgree().Value());
    EXPECT_EQ(LocalStorage::WaterTimes(), 3);
    // The property is a bool, but the settings hold it as the integer 1.
    EXPECT_EQ(env.Settings().GetInt("isPrivacyAgree"), 1);
}

TEST(LocalProperty, AChangeIsStoredBeforeSubscribersHearOfItAndAnEqualValueDoesNothing) {
    ClientTestEnvironment env;
    LocalIntProperty& watering = LocalStorage::ScbLocalWatering();
    watering.SetValue(5);
    std::vector<std::pair<int, int>> seen;  // (value told, value stored when told)
    // The callback reads the settings at the moment it is told, so each pair records whether the
    // write had already happened.
    auto subscription = watering.Subscribe(
        [&](const int& value) { seen.emplace_back(value, env.Settings().GetInt("ScbLocalWatering", -1)); });
    ASSERT_EQ(seen, (std::vector<std::pair<int, int>>{{5, 5}}));  // the current value at once

    watering.SetValue(5);
    EXPECT_EQ(seen.size(), 1u);
    // Writing 5 over 5 would leave no trace, so the key is removed first; if it came back, the
    // equal value would have been written.
    env.Settings().DeleteKey("ScbLocalWatering");
    watering.SetValue(5);  // still equal: no write either
    EXPECT_FALSE(env.Settings().HasKey("ScbLocalWatering"));

    // With the key deleted above, telling subscribers before storing would record {6, -1} instead
    // of {6, 6}.
    watering.SetValue(6);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{5, 5}, {6, 6}}));
}

TEST(LocalProperty, StoredBoolsReadTrueOnlyForOneExceptTheBindingLatch) {
    ClientTestEnvironment env;
    for (const char* key : {"isPrivacyAgree", "UserFisrtEnteredHomePage", "IsRVLimitReach", "IsBindWX"}) {
        // Written straight to the settings before any accessor is called, so the values below come
        // from these entries.
        env.Settings().SetInt(key, 2);
    }
    EXPECT_FALSE(LocalStorage::IsPrivacyAgree().Value());
    // This flag's default is true, so false here can only come from the stored 2 being compared
    // with 1.
    EXPECT_FALSE(LocalStorage::UserFisrtEnteredHomePage());
    EXPECT_FALSE(LocalStorage::IsRVLimitReach());
    // The same 2 counts as bound, so this flag does not ask for exactly 1 as the other three do.
    EXPECT_TRUE(LocalStorage::IsBindWX());

    LocalFloatProperty volume("testVolume", 1.0f);
    EXPECT_EQ(volume.Value(), 1.0f);
    LocalStringProperty name("testName", "");
    // Text outside ASCII must reach the settings unchanged.
    name.SetValue("果园");
    EXPECT_EQ(env.Settings().GetString("testName"), "果园");
}

TEST(LocalStorage, BindingIsAOneWayLatch) {
    ClientTestEnvironment env;
    // On fresh settings, false leaves no entry, not even a 0. Once true has been stored, a later
    // false changes neither the getter nor the stored 1.
    LocalStorage::SetIsBindWX(false);
    EXPECT_FALSE(env.Settings().HasKey("IsBindWX"));
    LocalStorage::SetIsBindWX(true);
    LocalStorage::SetIsBindWX(false);
    EXPECT_TRUE(LocalStorage::IsBindWX());
    EXPECT_EQ(env.Settings().GetInt("IsBindWX"), 1);
}

TEST(LocalStorage, RedPacketMarksUseTheItemIdInTheKey) {
    ClientTestEnvironment env;
    EXPECT_FALSE(LocalStorage::IsRedPacketListDone(7));
    LocalStorage::SetRedPacketListDone(7);
    EXPECT_TRUE(LocalStorage::IsRedPacketListDone(7));
    // The id is appended to the key, so item 7 is kept under RedPacket7 and marking it leaves
    // other items alone.
    EXPECT_EQ(env.Settings().GetInt("RedPacket7"), 1);
    // Only a stored 1 means done; a 2 reads as not done.
    env.Settings().SetInt("RedPacket8", 2);
    EXPECT_FALSE(LocalStorage::IsRedPacketListDone(8));
}

TEST(PlayerData, InitServerDataFillsTheProfileAndMarksAWeChatAccount) {
    ClientTestEnvironment env;
    UserInfo info;
    info.account_type = 1;
    info.nick_name = "Tom";
    info.cash = 150;
    info.grass = 30;
    info.milk = 4;
    info.invite_code = "X1";
    info.first_login = 1690000000;
    // The server's grass becomes the water count and its milk the fruit count, both of which are
    // persisted properties. Cash passes from 150 to 150.0 without scaling.
    PlayerData::Instance()->InitServerData(info);
    EXPECT_FALSE(LocalStorage::IsBindWX());
    EXPECT_EQ(PlayerData::Instance()->Cash.Value(), 150.0f);
    EXPECT_EQ(PlayerData::Instance()->InviteCode.Value(), "X1");
    EXPECT_EQ(PlayerData::Instance()->AccountType, 1);
    EXPECT_EQ(LocalStorage::ScbWaterCount().Value(), 30);
    EXPECT_EQ(LocalStorage::ScbFruitCount().Value(), 4);

    // The order matters: binding can't be undone, so type 2 has to come after the check that type
    // 1 leaves the account unbound. The same PlayerData instance takes the second profile.
    info.account_type = 2;
    PlayerData::Instance()->InitServerData(info);
    EXPECT_TRUE(LocalStorage::IsBindWX());
}
