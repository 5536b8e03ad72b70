// Endpoint operations: result forms, state writes, and what a faulty reply leaves behind.
#include <gtest/gtest.h>

#include <typeinfo>

#include "client/framework/ToastHistory.h"
#include "client/game/LocalStorage.h"
#include "client/game/PlayerData.h"
#include "client/server/ServerManager.h"
#include "client/server/ServerReplyError.h"
#include "engine/crypto/CryptoError.h"
#include "engine/json/JsonErrors.h"
#include "tests/client/server/ServerTestFixture.h"
#include "tests/support/LogExpectations.h"

using namespace client_test;
using envelope_test::CapturedRequest;
using envelope_test::Json;
using envelope_test::Reply;

namespace {

// GoogleTest builds a new fixture for each test, and its constructor has called Sync before a body
// runs. The bodies can therefore start by installing a reply with server.OnPost, run the client
// call, and then read the stored state or the captured request.
class Endpoints : public ServerTestFixture {
protected:
    Endpoints() { Sync(); }

    // The stored player state that a failed or refused reply must leave alone.
    std::vector<int> StateSnapshot() {
        // Both amounts in RefusedWith's data would show here if a client stored them: cash in
        // PlayerData, milk in ScbFruitCount. Cash is cut to a whole number to fit the vector, so a
        // change below one unit goes unseen.
        return {LocalStorage::ScbWateredCount().Value(),
                LocalStorage::ScbWateringCount().Value(),
                LocalStorage::ScbTodayWaterCount().Value(),
                LocalStorage::ScbFruitCount().Value(),
                LocalStorage::ScbWaterCount().Value(),
                LocalStorage::ScbHasDrawWaterReward().Value(),
                LocalStorage::TodayRewardCount(),
                LocalStorage::YesterdayWateringQuantity(),
                static_cast<int>(PlayerData::Instance()->Cash.Value())};
    }
};

// The three drawn flags take values that tell each pair apart in one case or another, so that
// a client reading one flag for another fails.
std::string PastureJson(int todayRewardFeedQuantity, int todayGetGrass = 1, int hasDrawToday = 0) {
    // The fixed counts and quantities differ from one another, so a value stored under the wrong
    // name fails a check. The yesterday flag stays 0, while the two flags from the parameters are
    // sent as 1 and 0 first and as 0 and 1 later.
    Json info = {{"cow_list", Json::array({{{"land_id", 1}, {"has_cow", 1}}, {{"land_id", 2}, {"has_cow", 0}}})},
                 {"total_grass_value", 5000},
                 {"total_feed_count", 48},
                 {"today_feed_count", 6},
                 {"total_feed_quantity", 4800},
                 {"today_feed_quantity", 600},
                 {"yesterday_feed_quantity", 900},
                 {"today_reward_feed_quantity", todayRewardFeedQuantity},
                 {"has_draw_yesterday_grass_reward", 0},
                 {"has_draw_today_grass_reward", hasDrawToday},
                 {"today_reward_can_draw_time", 1700003600},
                 {"draw_box_reward_count", 2},
                 {"today_get_grass", todayGetGrass}};
    return info.dump();
}

// Only the code marks the refusal. The data is well formed and goes out encrypted, so a client
// that skipped the code check could decode it and store 999999.
Reply RefusedWith(int code) {
    Reply reply;
    reply.code = code;
    reply.message = "refused";
    reply.dataJson = R"({"cash":999999,"milk":999999})";
    return reply;
}

}  // namespace

TEST_F(Endpoints, PastureInfoMirrorsTheReplyAndDerivesTodaysReward) {
    struct Case {
        int quantity;
        int reward;
    };
    // The expected reward is 100 plus a tenth of the quantity, rounded down: 9 gives 100 + 0, 25
    // gives 100 + 2, 99 gives 100 + 9 and 1234 gives 100 + 123 = 223. Rounding to the nearest
    // would already fail at 9.
    for (Case c : {Case{0, 100}, {9, 100}, {25, 102}, {99, 109}, {1234, 223}}) {
        server.OnPost("/api/pasture/info", Answer(PastureJson(c.quantity)));
        auto info = Run(ServerManager::TreeInfoPost());
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(LocalStorage::TodayRewardCount(), c.reward) << c.quantity;
    }
    // Every reply in the loop carried the same values for these fields, so one check after the
    // last is enough. Note the pairing: total_grass_value lands in ScbWateredCount,
    // total_feed_count in ScbWateringCount, and today_feed_quantity (600, not the count 6) in
    // ScbTodayWaterCount.
    EXPECT_EQ(LocalStorage::ScbWateredCount().Value(), 5000);
    EXPECT_EQ(LocalStorage::ScbWateringCount().Value(), 48);
    EXPECT_EQ(LocalStorage::ScbTodayWaterCount().Value(), 600);
    EXPECT_EQ(LocalStorage::YesterdayWateringQuantity(), 900);
    EXPECT_EQ(LocalStorage::ScbHasDrawWaterReward().Value(), 1);
    // ASSERT rather than EXPECT, because the next line indexes the list and must not run on an
    // empty one.
    ASSERT_EQ(LocalStorage::cow_list().size(), 2u);
    EXPECT_EQ(LocalStorage::cow_list()[0].has_cow, 1);
    EXPECT_EQ(LocalStorage::TodayRewardTime(), 1700003600);
    EXPECT_EQ(LocalStorage::TodayFeedCount(), 6);
    EXPECT_EQ(LocalStorage::TodayRewardGet(), 0);

    // With the flags turned round, ScbHasDrawWaterReward has to follow today_get_grass from 1 to 0
    // and TodayRewardGet has to follow has_draw_today_grass_reward from 0 to 1. The first round
    // alone could not tell the latter from the yesterday flag, which was 0 as well.
    server.OnPost("/api/pasture/info", Answer(PastureJson(0, 0, 1)));
    ASSERT_TRUE(Run(ServerManager::TreeInfoPost()).has_value());
    EXPECT_EQ(LocalStorage::ScbHasDrawWaterReward().Value(), 0);
    EXPECT_EQ(LocalStorage::TodayRewardGet(), 1);
}

TEST_F(Endpoints, FaultyCodeZeroRepliesFailWithANamedErrorAndWriteNothing) {
    struct Case {
        const char* name;
        Reply reply;
        // Held by reference because std::type_info cannot be copied; the objects that typeid names
        // last until the program ends.
        const std::type_info& error;
    };
    // The three helpers break the reply at different depths: data replaces the encrypted text,
    // encrypted keeps the encryption sound around faulty JSON, and body drops the whole envelope.
    // The code stays at its default 0 in each.
    auto data = [](std::string rawData) {
        Reply reply;
        reply.rawData = std::move(rawData);
        return reply;
    };
    auto encrypted = [](std::string json) {
        Reply reply;
        reply.dataJson = std::move(json);
        return reply;
    };
    auto body = [](std::string text) {
        Reply reply;
        reply.rawBody = std::move(text);
        return reply;
    };
    // The padding case has 61 characters, one more than a multiple of 4, which no padding can
    // complete. "QUJD" yields 3 bytes, fewer than the 16 of an IV, and 99999999999 lies beyond the
    // 32-bit maximum of 2147483647. The huge member uses only legal base64 characters, so its
    // ServerReplyError comes from the size and not from the alphabet.
    std::vector<Case> cases = {
        {"bad base64", data("@@@@not*base64@@@@"), typeid(engine::Base64DecodeError)},
        {"wrong padding length",
         data("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVowMTIzNDU2Nzg5YWJjZGVmZ2hp"
              "a"),
         typeid(engine::Base64DecodeError)},
        {"shorter than its IV", data("QUJD"), typeid(engine::CryptoError)},
        {"unparsable JSON", encrypted("{\"total_grass_value\": 5000,"), typeid(engine::JsonParseError)},
        {"member of the wrong type", encrypted(R"({"total_grass_value":"5000"})"), typeid(engine::JsonDecodeError)},
        {"number too large for the field", encrypted(R"({"total_grass_value":99999999999})"),
         typeid(engine::JsonDecodeError)},
        {"huge data member", data(std::string(ServerManager::kMaxReplyDataBytes + 4, 'A')), typeid(ServerReplyError)},
        {"empty body", body(""), typeid(ServerReplyError)},
        {"body that is not JSON", body("<html>oops</html>"), typeid(engine::JsonParseError)},
    };
    // Taken once, before the first case, so a write by any case also shows up in the cases after
    // it.
    auto before = StateSnapshot();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler stays installed after this round and runs on the server's thread, so it
        // captures its own copy of the reply instead of a reference into the loop.
        Reply reply = c.reply;
        server.OnPost("/api/pasture/info", [reply](const CapturedRequest&) { return reply; });
        auto error = Failure(ServerManager::TreeInfoPost());
        // std::rethrow_exception must not be given a null pointer, so the test stops here if the
        // call succeeded.
        ASSERT_TRUE(error);
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            // typeid on the caught reference gives the dynamic type, so the match is exact. A
            // catch clause or EXPECT_THROW would also accept a class derived from the expected
            // one.
            EXPECT_EQ(typeid(e), c.error) << e.what();
        }
        EXPECT_EQ(StateSnapshot(), before);
    }
}

TEST_F(Endpoints, RewardSubmitAppliesTheReplyAndResetsTheBoxCounterOnlyForTheBox) {
    // A non-zero start makes both outcomes visible: the first submission must leave the 7 alone,
    // the second must set it to 0.
    LocalStorage::TreasureBoxWateringCount().SetValue(7);
    server.OnPost("/api/reward/submit",
                  Answer(R"({"cash":250,"grass":80,"milk":5,"wheel_total_count":4,"wheel_free_count":0,)"
                         R"("wheel_water_times":6,"draw_box_reward_count":3,"has_draw_yesterday_grass_reward":0,)"
                         R"("has_draw_today_grass_reward":1})"));
    ASSERT_TRUE(Run(ServerManager::RewardSubmitPost(3, 20, 1)).has_value());
    EXPECT_EQ(LocalStorage::TreasureBoxWateringCount().Value(), 7);
    // The text fixes the argument order as reward type, reward, source, and at(0) picks the first
    // of the two submissions.
    EXPECT_EQ(server.RequestsTo("/api/reward/submit").at(0).payloadText,
              "{\n  \"reward_type\": 3,\n  \"reward\": 20,\n  \"source\": 1,\n  \"version\": \"1\"\n}");

    // Only the last argument changes, from 1 to 3, so the source and not the reward type, which is
    // 3 both times, decides whether the counter is reset.
    ASSERT_TRUE(Run(ServerManager::RewardSubmitPost(3, 20, 3)).has_value());
    EXPECT_EQ(LocalStorage::TreasureBoxWateringCount().Value(), 0);
    EXPECT_EQ(LocalStorage::ScbFruitCount().Value(), 5);
    EXPECT_EQ(LocalStorage::ScbWaterCount().Value(), 80);
    EXPECT_EQ(LocalStorage::TreasureBoxDrawCount().Value(), 3);
    EXPECT_EQ(LocalStorage::TodayRewardGet(), 1);
    EXPECT_EQ(PlayerData::Instance()->Cash.Value(), 250.0f);
}

TEST_F(Endpoints, RewardSubmitTurnsANetworkFailureIntoOneToastAndNoResult) {
    GameConsts consts = GameConsts::Current();
    consts.SERVER_URL = "http://127.0.0.1:1/dev";
    GameConsts::Install(consts);
    engine::test::ExpectLog(engine::LogType::Error, "reward submit failed");
    auto task = ServerManager::RewardSubmitPost(1, 10, 0);
    // The task is awaited directly so that its own state can be checked: a network failure ends it
    // as succeeded with an empty result, and callers get no exception to catch.
    ASSERT_TRUE(env.Await(task));
    EXPECT_TRUE(task.IsSucceeded());
    EXPECT_FALSE(task.Result().has_value());
    EXPECT_EQ(ToastHistory::Current().Texts(), std::vector<std::string>{"抱歉！网络出问题了，获取奖励失败!"});
}

TEST_F(Endpoints, NonZeroCodesWriteNoStateWhateverTheForm) {
    auto before = StateSnapshot();
    // Each endpoint gets a different code, so a code that turned up in the wrong result would be
    // noticed.
    server.OnPost("/api/shop/redeem", [](const CapturedRequest&) { return RefusedWith(20204); });
    server.OnPost("/api/rank/draw_reward", [](const CapturedRequest&) { return RefusedWith(5); });
    server.OnPost("/api/reward/submit", [](const CapturedRequest&) { return RefusedWith(7); });
    server.OnPost("/api/collect_phone/sign_in", [](const CapturedRequest&) { return RefusedWith(42); });

    // The four calls report a refusal in four ways: a code paired with an empty optional, a false
    // result, an empty optional, and a reply that keeps both code and message.
    auto [code, redeemed] = Run(ServerManager::RedeemPost(11));
    EXPECT_EQ(code, 20204);
    EXPECT_FALSE(redeemed.has_value());
    EXPECT_FALSE(Run(ServerManager::LeaderboardRewardDraw()));
    EXPECT_FALSE(Run(ServerManager::RewardSubmitPost(1, 1, 0)).has_value());
    auto signIn = Run(ServerManager::GetSignIn());
    EXPECT_EQ(signIn.code, 42);
    EXPECT_EQ(signIn.message, "refused");
    EXPECT_EQ(StateSnapshot(), before);

    // The caller passes only the item number 11; the client adds android_id by itself.
    auto redeem = server.RequestsTo("/api/shop/redeem").at(0);
    EXPECT_EQ(redeem.payload["sku_id"], 11);
    EXPECT_EQ(redeem.payload["android_id"], Utility::GetAndroidID());
}

TEST_F(Endpoints, LookRVMarksTheLimitOnlyWhenReached) {
    server.OnPost("/api/user/rv", Answer(R"({"reach_today_limit":0})"));
    ASSERT_TRUE(Run(ServerManager::LookRV()).has_value());
    EXPECT_FALSE(LocalStorage::IsRVLimitReach());
    EXPECT_FALSE(env.Settings().HasKey("RVLimitStartTime"));

    // Thirty seconds pass after the sync, so a client that stored the time of the sync instead of
    // the current server time would fail the last check.
    env.AdvanceRealtime(30);
    server.OnPost("/api/user/rv", Answer(R"({"reach_today_limit":1})"));
    ASSERT_TRUE(Run(ServerManager::LookRV()).has_value());
    EXPECT_TRUE(LocalStorage::IsRVLimitReach());
    EXPECT_EQ(LocalStorage::RVLimitStartTime(), ServerManager::ServerTime()->NowStamp());
}

TEST_F(Endpoints, AddressChangeSendsItsFifthArgumentAsCounty) {
    EXPECT_TRUE(Run(ServerManager::AddressChangePost("张三", "13800000000", "浙江", "杭州", "西湖区", "一号")));
    auto request = server.RequestsTo("/api/user/address_change").at(0);
    std::vector<std::string> members;
    // The payload is an ordered_json, so iterating it gives the members in the order they were
    // sent; a plain nlohmann::json would sort them by name.
    for (auto& [name, value] : request.payload.items()) members.push_back(name);
    EXPECT_EQ(members,
              (std::vector<std::string>{"name", "phone", "province", "city", "county", "detail_address", "version"}));
    EXPECT_EQ(request.payload["county"], "西湖区");
}

TEST_F(Endpoints, DataFormGivesNothingForACodeAndTheRecordOtherwise) {
    // The reply leaves out level_2_users on purpose: a missing member must decode to an empty list
    // and not fail the whole record.
    server.OnPost("/api/cooperation/users",
                  Answer(R"({"level_1_users":[{"nick_name":"a","avatar":"","cooperation_energy":3}]})"));
    auto partners = Run(ServerManager::GetAllPartners());
    ASSERT_TRUE(partners.has_value());
    EXPECT_EQ(partners->level_1_users.size(), 1u);
    EXPECT_TRUE(partners->level_2_users.empty());

    server.OnPost("/api/cooperation/users", [](const CapturedRequest&) { return RefusedWith(1); });
    EXPECT_FALSE(Run(ServerManager::GetAllPartners()).has_value());

    // No handler is set for this path, so the server gives its default answer, code 0 with an
    // empty object.
    EXPECT_EQ(Run(ServerManager::Withdraw(Utility::GetAndroidID())).code, 0);
    EXPECT_EQ(server.RequestsTo("/api/cooperation/withdraw").at(0).payload["android_id"], Utility::GetAndroidID());
}
