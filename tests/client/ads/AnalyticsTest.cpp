/*
 * Checks the analytics path from argument records to the bridge that sends events. Records turn
 * into an EventObject whose JSON text or member map is compared literally, so changing a field
 * name, separator or number format fails here. EventAnalysisUtil::TraceVEvent passes a key and
 * object to the event bridge held by Bridge, which picks a sink by platform. Some records read
 * LocalStorage, PlayerData and a stored level counter, so those tests first build a
 * ClientTestEnvironment.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ads/Bridge.h"
#include "client/ads/EventAnalysisUtil.h"
#include "client/ads/EventArgsRecords.h"
#include "client/ads/EventBaseBridge.h"
#include "client/ads/EventKeys.h"
#include "client/framework/Utility.h"
#include "client/game/LocalStorage.h"
#include "client/game/PlayerData.h"
#include "tests/client/ClientTestEnvironment.h"
#include "tests/support/LogExpectations.h"

using client_test::ClientTestEnvironment;
using engine::test::CountLogged;

namespace {

// Overrides the per-platform sinks and leaves LogEvent to the base, so the dispatch under test is
// the real one. The prefix on each entry shows which sink was reached, and the shared vector keeps
// the order.
class RecordingBridge : public EventBaseBridge {
public:
    std::vector<std::string> calls;
    void LogAllPlatformEvent(const std::string& key, const EventObject&) override { calls.push_back("all:" + key); }
    void LogAFEvent(const std::string& key, const EventObject&) override { calls.push_back("af:" + key); }
    void LogGAEvent(const std::string& key, const EventObject&) override { calls.push_back("ga:" + key); }
    void LogFBEvent(const std::string& key, const EventObject&) override { calls.push_back("fb:" + key); }
    void LogUMEvent(const std::string& key, const EventObject&) override { calls.push_back("um:" + key); }
};

}  // namespace

TEST(EventArgsRecords, SerialiseByFieldName) {
    EXPECT_EQ(EventObject(CommonAdArgs("ad_water")).JsonText(),
              R"({"af_adrev_ad_type":"ad_water","af_currency":"CNY"})");
    EXPECT_EQ(Uid_CashArgs("Tom", "150").Uid_Cash, "Tom_150");
    // 0.5f is written as 0.5, with no padding zeros, between colons.
    EXPECT_EQ(Uid_Fruit_Cash_TreeageArgs("u", 3, 0.5f, 7).Uid_Fruit_Cash_Treeage, "u:3:0.5:7");
    // This record joins with underscores, and 150.0f loses its fraction: 2, u, 40 and 150.0f give
    // 2_u_40_150.
    EXPECT_EQ(Levelid_Uid_Score_CashArgs(2, "u", 40, 150.0f).Levelid_Uid_Score_Cash, "2_u_40_150");
    EXPECT_EQ(EventObject(EnterPageArgs{}).JsonText(), "{}");
    EXPECT_EQ(EventObject(MePageSourceArgs(MePageSource::home)).JsonText(), R"({"CusFrom":1,"cus_from":"home"})");
    EXPECT_EQ(EventObject(InvitePageSourceArgs(InvitePageSource::me_info)).JsonText(),
              R"({"CusFrom":0,"cus_from":"me_info"})");
    // An object built from nothing has empty text, unlike a record without fields, which gives {}.
    EXPECT_EQ(EventObject().JsonText(), "");
}

TEST(EventArgsRecords, GameStateArgsReadTheCurrentValues) {
    ClientTestEnvironment env;
    LocalStorage::ScbFruitCount().SetValue(12);
    PlayerData::Instance()->Cash.SetValue(150.0f);
    // Without arguments the record gathers its parts itself: the device id, the stored fruit count
    // 12 and the cash 150.0f, which ends the text in :12:150.
    EXPECT_EQ(Uid_Fruit_Cash_TreeageArgs().Uid_Fruit_Cash_Treeage, Utility::GetAndroidID() + ":12:150");

    // Next() has a side effect: it returns the stored level and moves it on by one. Two calls give
    // 1 and 2 and leave AFLevel at 3.
    EXPECT_EQ(LevelAchievedArgs::Next().af_level, "1");
    EXPECT_EQ(LevelAchievedArgs::Next().af_level, "2");
    EXPECT_EQ(env.Settings().GetInt("AFLevel"), 3);
}

TEST(EventKeys, NamesAsSent) {
    // The trailing tab is part of the key and counts towards the 28 characters, so trimming the
    // constant changes the name that is sent.
    EXPECT_EQ(std::string(EventKeys::CUS_AD_SUCCESS_RV_TURNTABLE).size(), 28u);
    EXPECT_EQ(std::string(EventKeys::CUS_AD_SUCCESS_RV_TURNTABLE).back(), '\t');
    EXPECT_EQ(EventKeys::GetAFLevelKey(7), "af_level_7");
    EXPECT_STREQ(EventKeys::CHURN_REDEEM_CLICK, "Churn_Redeem_Click");
    EXPECT_STREQ(EventKeys::AF_LEVEL_10, "af_level_10");
}

TEST(EventBridge, BaseDispatchesByPlatform) {
    RecordingBridge bridge;
    // The value 9 matches no sink and must be dropped quietly: six LogEvent calls leave five
    // entries.
    for (auto platform : {EventPlatform::All, EventPlatform::AF, EventPlatform::GA, EventPlatform::FB,
                          EventPlatform::UM, static_cast<EventPlatform>(9)}) {
        bridge.LogEvent("e", EventObject(), platform);
    }
    EXPECT_EQ(bridge.calls, (std::vector<std::string>{"all:e", "af:e", "ga:e", "fb:e", "um:e"}));
}

TEST(EventBridge, TraceGoesThroughTheBridgeToTheDebugLog) {
    ClientTestEnvironment env;
    EventAnalysisUtil::TraceVEvent(EventKeys::CUS_AD_CLICK_RV_WATER, CommonAdArgs("ad_water"), EventPlatform::All);
    // A null argument becomes an empty object, so the log line ends right after "param: ".
    EventAnalysisUtil::TraceVEvent(EventKeys::CUS_LOGIN, nullptr, EventPlatform::UM);
    EXPECT_EQ(
        CountLogged(engine::LogType::Log,
                    R"(log event: cus_ad_click_rv_water param: {"af_adrev_ad_type":"ad_water","af_currency":"CNY"})"),
        1);
    EXPECT_EQ(CountLogged(engine::LogType::Log, "log event: cus_login param: "), 1);

    // The test keeps its own shared pointer so that it can read the calls after handing the bridge
    // over.
    auto recording = std::make_shared<RecordingBridge>();
    Bridge::Instance()->SetEventBridge(recording);
    EventAnalysisUtil::TraceVEvent("x", nullptr, EventPlatform::GA);
    EXPECT_EQ(recording->calls, std::vector<std::string>{"ga:x"});
}

TEST(EventObject, MapGivesTopLevelMembersAsText) {
    auto map = EventObject(CommonAdArgs("ad_kettle")).Map();
    EXPECT_EQ(map.at("af_adrev_ad_type"), "ad_kettle");
    EXPECT_EQ(map.at("af_currency"), "CNY");
    EXPECT_EQ(EventObject(LeavePageArgs{42}).Map().at("duration"), "42");
    // A bare number has no members to list, so the map is empty although the JSON text is 1.5.
    EXPECT_TRUE(EventObject::Number(1.5f).Map().empty());
    EXPECT_EQ(EventObject::Number(1.5f).JsonText(), "1.5");
}
