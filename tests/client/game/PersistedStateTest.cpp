#include <gtest/gtest.h>

#include <string>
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
    EXPECT_EQ(LocalStorage::WaterTimes(), 1);
    EXPECT_FALSE(LocalStorage::IsBindWX());
    EXPECT_FALSE(LocalStorage::IsRVLimitReach());
    EXPECT_EQ(LocalStorage::TotalPlayDay(), 0);
    EXPECT_TRUE(LocalStorage::cow_list().empty());

    // Only the two values that differ from their type's zero are written back at once.
    std::vector<std::string> keys;
    for (auto& entry : env.Settings().Entries()) keys.push_back(entry.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"ScbHasDrawWaterReward", "ScbLocalWaterItemCount"}));
    EXPECT_EQ(env.Settings().GetInt("ScbLocalWaterItemCount"), 5);
    EXPECT_EQ(env.Settings().GetInt("ScbHasDrawWaterReward"), 1);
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
    EXPECT_EQ(env.Settings().GetInt("isPrivacyAgree"), 1);
}

TEST(LocalProperty, AChangeIsStoredBeforeSubscribersHearOfItAndAnEqualValueDoesNothing) {
    ClientTestEnvironment env;
    LocalIntProperty& watering = LocalStorage::ScbLocalWatering();
    watering.SetValue(5);
    std::vector<std::pair<int, int>> seen;  // (value told, value stored when told)
    auto subscription = watering.Subscribe(
        [&](const int& value) { seen.emplace_back(value, env.Settings().GetInt("ScbLocalWatering", -1)); });
    ASSERT_EQ(seen, (std::vector<std::pair<int, int>>{{5, 5}}));  // the current value at once

    watering.SetValue(5);
    EXPECT_EQ(seen.size(), 1u);
    env.Settings().DeleteKey("ScbLocalWatering");
    watering.SetValue(5);  // still equal: no write either
    EXPECT_FALSE(env.Settings().HasKey("ScbLocalWatering"));

    watering.SetValue(6);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{5, 5}, {6, 6}}));
}

TEST(LocalProperty, StoredBoolsReadTrueOnlyForOneExceptTheBindingLatch) {
    ClientTestEnvironment env;
    for (const char* key : {"isPrivacyAgree", "UserFisrtEnteredHomePage", "IsRVLimitReach", "IsBindWX"}) {
        env.Settings().SetInt(key, 2);
    }
    EXPECT_FALSE(LocalStorage::IsPrivacyAgree().Value());
    EXPECT_FALSE(LocalStorage::UserFisrtEnteredHomePage());
    EXPECT_FALSE(LocalStorage::IsRVLimitReach());
    EXPECT_TRUE(LocalStorage::IsBindWX());

    LocalFloatProperty volume("testVolume", 1.0f);
    EXPECT_EQ(volume.Value(), 1.0f);
    LocalStringProperty name("testName", "");
    name.SetValue("果园");
    EXPECT_EQ(env.Settings().GetString("testName"), "果园");
}

TEST(LocalStorage, BindingIsAOneWayLatch) {
    ClientTestEnvironment env;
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
    EXPECT_EQ(env.Settings().GetInt("RedPacket7"), 1);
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
    PlayerData::Instance()->InitServerData(info);
    EXPECT_FALSE(LocalStorage::IsBindWX());
    EXPECT_EQ(PlayerData::Instance()->Cash.Value(), 150.0f);
    EXPECT_EQ(PlayerData::Instance()->InviteCode.Value(), "X1");
    EXPECT_EQ(PlayerData::Instance()->AccountType, 1);
    EXPECT_EQ(LocalStorage::ScbWaterCount().Value(), 30);
    EXPECT_EQ(LocalStorage::ScbFruitCount().Value(), 4);

    info.account_type = 2;
    PlayerData::Instance()->InitServerData(info);
    EXPECT_TRUE(LocalStorage::IsBindWX());
}
