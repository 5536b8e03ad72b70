/*
 * Exercises a server object through its request, static page and admin handlers, covering
 * accounts, text storage, WeChat binding, the daily video limit, the movable clock and admin
 * access. A typical case logs in with a device id, passes the returned token to later calls, then
 * checks the reply's code and data or the stored state looked up by device id. Admin calls issue
 * auth codes, move the clock and roll the day over, so the order of calls within a case matters.
 * The final case needs no server and checks the static date functions directly.
 */
#include "devserver/Codes.h"
#include "tests/devserver/DevServerFixture.h"

namespace devserver::test {
namespace {

using engine::Json;

class DevServerSession : public DevServerTest {};

TEST_F(DevServerSession, LoginCreatesAnAccountOncePerDevice) {
    auto first = Call("/api/user/login", {{"device_id", "phone-a"}});
    ASSERT_EQ(first.code, 0);
    std::string token = first.data["token"];
    EXPECT_EQ(token.size(), 32u);
    // The match must be exact: a server that issued a new token at a repeated login would fail
    // here.
    EXPECT_EQ(Login("phone-a"), token) << "the same device keeps its account";
    EXPECT_NE(Login("phone-b"), token);

    auto info = Call("/api/user/info", {{"android_id", "aid-1"}}, token);
    ASSERT_EQ(info.code, 0);
    EXPECT_EQ(info.data["account_type"], 1);
    EXPECT_EQ(info.data["avatar"], "");
    EXPECT_EQ(info.data["grass"], 300);
    EXPECT_EQ(info.data["first_login"], m_Server->Clock().Now());
    EXPECT_EQ(info.data["invite_code"].get<std::string>().size(), 6u);
    // The android_id was sent with the info request, not at login, so this shows that reading the
    // info also stores the id on the account the token names.
    EXPECT_EQ(State("phone-a")["android_id"], "aid-1");
}

TEST_F(DevServerSession, LoginRefusesAnEmptyOrWrongDeviceId) {
    // An empty id and a missing one get the same code, while a value of the wrong type, 42, gets a
    // different one. The 129-character string is refused as a failed login, not as a bad
    // parameter.
    EXPECT_EQ(Call("/api/user/login", {{"device_id", ""}}).code, codes::kLoginFailed);
    EXPECT_EQ(Call("/api/user/login", Json::object()).code, codes::kLoginFailed);
    EXPECT_EQ(Call("/api/user/login", {{"device_id", 42}}).code, codes::kBadParameter);
    EXPECT_EQ(Call("/api/user/login", {{"device_id", std::string(129, 'x')}}).code, codes::kLoginFailed);
}

TEST_F(DevServerSession, SqlMetacharactersInTextAreStoredAsText) {
    // Pasted into a statement, this text would close the string and the bracket, start a second
    // statement and comment out the rest. It serves as both device id and address name, so two
    // stored columns are tried.
    const std::string evil = "x'); DROP TABLE users; --\"";
    std::string token = Login(evil);
    Json address = {{"name", evil}, {"phone", "' OR '1'='1"}, {"province", "省"},
                    {"city", "%_"}, {"county", "\\"},         {"detail_address", "; DELETE FROM addresses;"}};
    ASSERT_EQ(Call("/api/user/address_change", address, token).code, 0);
    auto stored = Call("/api/user/address", Json::object(), token);
    ASSERT_EQ(stored.code, 0);
    // Comparing the whole object catches a lost, added or altered field, including an escape left
    // behind on the quote, the percent sign or the backslash.
    EXPECT_EQ(stored.data, address);
    EXPECT_EQ(State(evil)["device_id"], evil);
    EXPECT_EQ(Call("/api/cooperation/invite", {{"invite_code", "' OR 1=1 --"}}, token).code, codes::kInviteCodeInvalid);
}

TEST_F(DevServerSession, WechatBindAcceptsOnlyCodesTheServerIssued) {
    std::string token = Login("phone-w");
    ASSERT_EQ(Call("/api/user/wechat/sign", Json::object(), token).code, 0);
    EXPECT_EQ(Call("/api/user/wechat/bind", {{"auth_code", "made-up"}}, token).code, codes::kBadAuthCode);

    // Issued without a profile and kept unused until the third account binds it below, where the
    // default avatar is checked.
    std::string plain = Admin("/wechat/code", Json::object())["auth_code"];
    std::string code = Admin(
        "/wechat/code", {{"nick_name", "小明"}, {"avatar", "http://127.0.0.1/a.png"}, {"openid", "o1"}})["auth_code"];
    auto bound = Call("/api/user/wechat/bind", {{"auth_code", code}}, token);
    ASSERT_EQ(bound.code, 0);
    EXPECT_EQ(bound.data, (Json{{"nick_name", "小明"}, {"avatar", "http://127.0.0.1/a.png"}}));
    EXPECT_EQ(Call("/api/user/info", Json::object(), token).data["account_type"], 2);
    // The account is already bound by now, yet the reply complains about the code, so a spent code
    // is reported ahead of the existing binding.
    EXPECT_EQ(Call("/api/user/wechat/bind", {{"auth_code", code}}, token).code, codes::kBadAuthCode)
        << "a code is used once";

    std::string other = Login("phone-w2");
    std::string sameOpenid = Admin("/wechat/code", {{"openid", "o1"}})["auth_code"];
    // The code itself is new, but its openid o1 already belongs to the first account, and that
    // alone causes the refusal.
    EXPECT_EQ(Call("/api/user/wechat/bind", {{"auth_code", sameOpenid}}, other).code, codes::kWechatAlreadyBound);
    std::string fresh = Admin("/wechat/code", {{"openid", "o2"}})["auth_code"];
    auto third = Call("/api/user/wechat/bind", {{"auth_code", plain}}, Login("phone-w3"));
    ASSERT_EQ(third.code, 0);
    EXPECT_EQ(third.data["avatar"], m_Server->BaseUrl() + "/static/avatar.png") << "a picture the server serves";
    auto avatar = m_Server->HandleGet("/dev/static/avatar.png");
    EXPECT_EQ(avatar.contentType, "image/png");
    // Byte 0 of a PNG is 0x89, so the letters start at index 1.
    EXPECT_EQ(avatar.body.substr(1, 3), "PNG");
    // Both the code and openid o2 are unused, which leaves the account's own earlier binding as
    // the reason for the refusal.
    EXPECT_EQ(Call("/api/user/wechat/bind", {{"auth_code", fresh}}, token).code, codes::kWechatAlreadyBound)
        << "an account binds one WeChat";
}

TEST_F(DevServerSession, RewardedVideosReachTheDailyLimitAndRollOver) {
    std::string token = Login("phone-rv");
    // Calls 1 to 29 report 0 and call 30 reports 1, so the flag is raised by the call that reaches
    // the limit, not by the one after it.
    for (int i = 1; i < 30; ++i)
        ASSERT_EQ(Call("/api/user/rv", Json::object(), token).data["reach_today_limit"], 0) << i;
    EXPECT_EQ(Call("/api/user/rv", Json::object(), token).data["reach_today_limit"], 1);
    Admin("/rollover");
    EXPECT_EQ(Call("/api/user/rv", Json::object(), token).data["reach_today_limit"], 0);
}

TEST_F(DevServerSession, TimeServiceAndCurrentTimeFollowTheMovedClock) {
    Admin("/clock", {{"now", 1800000000}});
    EXPECT_EQ(engine::ParseJson(m_Server->HandleGet("/dev/v1/now").body), (Json{{"CurrentTime", 1800000000}}));
    // Unlike "now", which sets an absolute time, "advance" adds to the current one: 1800000000 +
    // 60 gives the 1800000060 expected below.
    Admin("/clock", {{"advance", 60}});
    std::string token = Login("phone-t");
    EXPECT_EQ(Call("/api/current_time", Json::object(), token).data["current_time"], 1800000060);
    EXPECT_EQ(m_Server->HandleGet("/dev/static/user-agreement.html").status, 200);
    EXPECT_EQ(m_Server->HandleGet("/dev/static/privacy-policy.html").status, 200);
    EXPECT_EQ(m_Server->HandleGet("/dev/static/other.html").status, 404);
}

TEST_F(DevServerSession, AdminAnswersLoopbackWithItsTokenOnly) {
    auto path = m_Config.pathPrefix + "/admin/clock";
    // The refusals separate the two conditions: first the right token from another address, then
    // loopback with a wrong and an empty token. IPv6 loopback counts too, and an empty record is
    // accepted.
    EXPECT_EQ(m_Server->HandleAdmin(path, "{}", "10.0.0.7", m_Config.adminToken).status, 403);
    EXPECT_EQ(m_Server->HandleAdmin(path, "{}", "127.0.0.1", "wrong").status, 403);
    EXPECT_EQ(m_Server->HandleAdmin(path, "{}", "127.0.0.1", "").status, 403);
    EXPECT_EQ(m_Server->HandleAdmin(path, "{}", "::1", m_Config.adminToken).status, 200);
    // No account exists for device x, so the answer is 404; setting fields does not create one.
    EXPECT_EQ(m_Server
                  ->HandleAdmin(m_Config.pathPrefix + "/admin/user/set", R"({"device_id":"x","fields":{"cash":1}})",
                                "127.0.0.1", m_Config.adminToken)
                  .status,
              404);
    // With the account in place, the 400 below can come only from the field name.
    Login("phone-adm");
    EXPECT_EQ(m_Server
                  ->HandleAdmin(m_Config.pathPrefix + "/admin/user/set",
                                R"({"device_id":"phone-adm","fields":{"token":"x"}})", "127.0.0.1", m_Config.adminToken)
                  .status,
              400)
        << "only listed fields can be set";
    EXPECT_FALSE(State("phone-adm").contains("token"));
}

TEST(DevServerClock, GameDaysRollOverAtMidnightInShanghai) {
    // 2026-01-01 00:00 in UTC+8 is 2025-12-31 16:00 UTC.
    int64_t midnight = 1767225600 - 8 * 3600;
    EXPECT_EQ(ServerClock::DateText(ServerClock::DayOf(midnight)), "2026-01-01");
    // One second before midnight still belongs to the old day, which pins the boundary exactly.
    EXPECT_EQ(ServerClock::DateText(ServerClock::DayOf(midnight - 1)), "2025-12-31");
    EXPECT_EQ(ServerClock::DayStart(ServerClock::DayOf(midnight + 5000)), midnight);
    // 3661 seconds are 1 hour, 1 minute and 1 second.
    EXPECT_EQ(ServerClock::DateTimeText(midnight + 3661), "2026-01-01 01:01:01");
    EXPECT_EQ(ServerClock::DayFromText("2026-01-01"), ServerClock::DayOf(midnight));
    // In turn: a day that does not exist, a month without its leading zero, no separators, no
    // text, and a trailing character. Each must give -1, not a nearby date.
    for (const char* bad : {"2026-02-30", "2026-1-01", "20260101", "", "2026-01-01x"}) {
        EXPECT_EQ(ServerClock::DayFromText(bad), -1) << bad;
    }
}

}  // namespace
}  // namespace devserver::test
