// The player's row through a whole request (read, changed, saved), timestamps at the ends of
// the 64-bit range, and request paths that carry control bytes (line breaks, a terminal
// escape) into the log.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>

#include "devserver/Codes.h"
#include "tests/devserver/DevServerFixture.h"

namespace devserver::test {
namespace {

using engine::Json;

class DevServerRowAndEdges : public DevServerTest {};

TEST_F(DevServerRowAndEdges, EveryColumnOfThePlayerSurvivesARequestThatSavesTheRow) {
    std::string inviterToken = Login("inviter");
    ASSERT_FALSE(inviterToken.empty());
    auto inviter = State("inviter");
    std::string token = Login("player");

    // A distinct value in every integer field, so two columns read or saved in each other's
    // place show up as a swapped pair.
    const char* fields[] = {"account_type",
                            "cash",
                            "grass",
                            "milk",
                            "total_milk",
                            "total_grass_value",
                            "total_feed_count",
                            "cow_count",
                            "adoptable_cows",
                            "wheel_total_count",
                            "wheel_grass_times",
                            "phone_sign_in_days",
                            "phone_debris",
                            "red_packet_debris",
                            "phone_draw_count",
                            "clock_in_streak",
                            "clock_in_last_day",
                            "withdraw_chance_fen",
                            "withdraw_chance_until",
                            "cooperation_energy",
                            "cooperation_cash_fen",
                            "production_count"};
    Json values = {{"nick_name", "改过的名字"}, {"avatar", "https://example.invalid/a.png"}};
    int64_t next = 1001;
    for (const char* field : fields) values[field] = next += 7;
    SetFields("player", values);

    // Binding sets the optional WeChat column, the invitation the optional inviter; both
    // requests and the profile request after them save the whole row again.
    auto code = Admin("/wechat/code", {{"openid", "open-1"}, {"nick_name", "微信名"}, {"avatar", "w.png"}});
    ASSERT_EQ(Call("/api/user/wechat/bind", {{"auth_code", code["auth_code"]}}, token).code, 0);
    ASSERT_EQ(Call("/api/cooperation/invite", {{"invite_code", inviter["invite_code"]}}, token).code, 0);
    ASSERT_EQ(Call("/v1/user/umeng_device_token", {{"umeng_device_token", "push-1"}}, token).code, 0);
    ASSERT_EQ(Call("/api/user/info", {{"android_id", "android-1"}}, token).code, 0);

    auto state = State("player");
    for (const char* field : fields) {
        int64_t expected = values[field].get<int64_t>();
        if (std::string(field) == "account_type") expected = 2;  // the bind made it a WeChat account
        if (std::string(field) == "grass") expected += 200;      // the invitation's water
        EXPECT_EQ(state[field].get<int64_t>(), expected) << field;
    }
    EXPECT_EQ(state["nick_name"], "微信名");
    EXPECT_EQ(state["avatar"], "w.png");
    EXPECT_EQ(state["android_id"], "android-1");
    EXPECT_EQ(state["wechat_bound"], true);
    EXPECT_EQ(state["inviter_id"], inviter["id"]);
    EXPECT_EQ(state["device_id"], "player");
    EXPECT_EQ(state["invite_code"].get<std::string>().size(), 6u);
    EXPECT_EQ(Login("player"), token) << "the token is not rewritten by saving the row";

    // The inviter's row, untouched by the player's requests, still has neither optional set.
    auto untouched = State("inviter");
    EXPECT_EQ(untouched["wechat_bound"], false);
    EXPECT_TRUE(untouched["inviter_id"].is_null());
}

TEST_F(DevServerRowAndEdges, TimestampsAnywhereInTheSignedRangeAreJudgedByTheirDistance) {
    const int64_t window = m_Config.timestampWindowSeconds;
    struct Case {
        std::function<int64_t(int64_t now)> t;
        int code;
        const char* name;
    };
    const Case cases[] = {
        {[](int64_t) { return std::numeric_limits<int64_t>::min(); }, codes::kStaleTimestamp, "min"},
        {[](int64_t) { return std::numeric_limits<int64_t>::min() + 1; }, codes::kStaleTimestamp, "min + 1"},
        {[](int64_t) { return std::numeric_limits<int64_t>::max(); }, codes::kStaleTimestamp, "max"},
        {[](int64_t now) { return -now; }, codes::kStaleTimestamp, "-now"},
        {[&](int64_t now) { return now - window - 1; }, codes::kStaleTimestamp, "a second too old"},
        {[&](int64_t now) { return now + window + 1; }, codes::kStaleTimestamp, "a second too far ahead"},
        {[&](int64_t now) { return now - window; }, codes::kOk, "oldest accepted"},
        {[&](int64_t now) { return now + window; }, codes::kOk, "farthest ahead accepted"},
    };
    for (const auto& c : cases) {
        Json payload = {{"device_id", "clock-edge"}, {"version", "1"}};
        auto reply =
            RawWithinOneSecond("/api/user/login", [&](int64_t now) { return SealRequest(payload, c.t(now), Keys()); });
        EXPECT_EQ(reply.code, c.code) << c.name;
        EXPECT_EQ(reply.status, 200) << c.name;
    }
}

TEST_F(DevServerRowAndEdges, ControlCharactersInAPathCannotForgeALogLine) {
    const std::string forged = "POST /dev/api/pasture/feed user=1 code=0 status=200 0.10ms";
    auto reply =
        Raw("/api/user/login\n" + forged + "\r" + std::string(1, '\0'), SealRequest(Json::object(), 0, Keys()));
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(m_Server->HandleGet(m_Config.pathPrefix + "/static/\x1b[2Javatar.png").status, 404);

    size_t lines = 0;
    for (char c : m_Log) lines += c == '\n';
    EXPECT_EQ(lines, 2u) << m_Log;
    EXPECT_NE(m_Log.find("/api/user/login\\x0a" + forged + "\\x0d\\x00 user=- code=4004 status=404"), std::string::npos)
        << m_Log;
    EXPECT_NE(m_Log.find("/static/\\x1b[2Javatar.png user=- code=0 status=404"), std::string::npos) << m_Log;
}

}  // namespace
}  // namespace devserver::test

namespace devserver::test {
namespace {

// Numbers past what a balance can hold are refused, not stored as other numbers: the admin
// interface answers 400 and changes nothing; a reward that would carry a balance past the
// largest value the client's records hold is refused and writes nothing.
TEST_F(DevServerRowAndEdges, ValuesOutOfRangeAreRefusedNotWrapped) {
    std::string token = Login("rich");
    SetFields("rich", {{"cash", 5}});
    const std::string device = R"("device_id":"rich")";
    struct Case {
        const char* path;
        std::string body;
    };
    const std::vector<Case> cases{
        {"/user/set", "{" + device + R"(,"fields":{"cash":9223372036854775808}})"},
        {"/user/set", "{" + device + R"(,"fields":{"cash":18446744073709551615}})"},
        {"/user/set", "{" + device + R"(,"fields":{"cash":2147483648}})"},
        {"/user/set", "{" + device + R"(,"fields":{"cash":-1}})"},
        {"/user/set", "{" + device + R"(,"fields":{"cash":7.5}})"},
        {"/user/daily", "{" + device + R"(,"name":"rv_count","value":9223372036854775808})"},
        {"/clock", R"({"advance":9223372036854775807})"},
        {"/clock", R"({"now":-9223372036854775808,"advance":-1})"},
        {"/rank/seed", R"({"nick_name":"n","grass":1e30})"},
        {"/shop/stock", R"({"sku_id":1,"stock":-5})"},
    };
    int64_t clock = m_Server->Clock().Now();
    for (const auto& c : cases) {
        auto http =
            m_Server->HandleAdmin(m_Config.pathPrefix + "/admin" + c.path, c.body, "127.0.0.1", m_Config.adminToken);
        EXPECT_EQ(http.status, 400) << c.body << " -> " << http.body;
    }
    EXPECT_EQ(State("rich")["cash"], 5);
    EXPECT_EQ(State("rich")["today"]["rv_count"], 0);
    EXPECT_LT(std::abs(m_Server->Clock().Now() - clock), 5) << "the clock did not move";

    SetFields("rich", {{"cash", 2147483647 - 100}});
    auto reply = Call("/api/reward/submit", {{"reward_type", 1}, {"reward", 200}, {"source", 3}}, token);
    EXPECT_EQ(reply.code, codes::kRewardOverLimit);
    auto state = State("rich");
    EXPECT_EQ(state["cash"], 2147483647 - 100);
    EXPECT_EQ(state["today"]["box_draws"], 0) << "the refused submit counted no box";
    EXPECT_EQ(Call("/api/reward/submit", {{"reward_type", 1}, {"reward", 100}, {"source", 3}}, token).code, 0)
        << "up to the largest value is fine";
}

}  // namespace
}  // namespace devserver::test
