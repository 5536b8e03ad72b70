// Server clock, login and user info through the real HTTP path.
#include <gtest/gtest.h>

#include "client/framework/ToastHistory.h"
#include "client/game/LocalStorage.h"
#include "client/game/PlayerData.h"
#include "client/server/ServerManager.h"
#include "tests/client/server/ServerTestFixture.h"
#include "tests/support/LogExpectations.h"

using namespace client_test;
using envelope_test::CapturedRequest;
using envelope_test::Reply;

namespace {

// The amounts all differ, so a value stored in the wrong place shows: milk is 12 and total_milk
// 40, for example. INV42 also serves as a marker when the log is searched for decrypted text.
constexpr const char* kUserInfo =
    R"({"account_type":2,"nick_name":"小明","avatar":"http://a/1.png","cash":150,"grass":320,)"
    R"("milk":12,"total_milk":40,"invite_code":"INV42","first_login":1690000000})";

// Gives every test a working user info reply, since a successful login goes on to fetch the
// profile. A test that needs another reply registers its own handler for the same path, which
// takes the place of this one.
class Session : public ServerTestFixture {
protected:
    Session() { server.OnPost("/api/user/info", Answer(kUserInfo)); }
};

// An HTTP error with no usable envelope, which the client treats as a failed request and retries,
// unlike a reply that carries a refusal code.
Reply HttpFailure() {
    Reply reply;
    reply.httpStatus = 503;
    return reply;
}

}  // namespace

TEST_F(Session, ServerClockFollowsRealTimeAndIgnoresTheDeviceClock) {
    server.SetCurrentTime(1700000000);
    Sync();
    EXPECT_EQ(ServerManager::ServerTime()->NowStamp(), 1700000000);
    // 1700000000 plus 90.5 seconds gives 1700000090, as the fraction is dropped. Setting the
    // device clock back three days must change nothing.
    env.AdvanceRealtime(90.5);
    env.Wall().Advance(-86400 * 3);
    EXPECT_EQ(ServerManager::ServerTime()->NowStamp(), 1700000090);
    // The recorded stamp stays at the synced value; the current time is worked out from it and the
    // real time passed since.
    EXPECT_EQ(ServerManager::ServerTime()->m_RecordTime.timeStamp, 1700000000);
}

TEST_F(Session, UnreachableTimeServiceFallsBackToTheDeviceClock) {
    server.SetTimeServiceStatus(500);
    // Set before Initialize, so that the fallback has a known device time to start from.
    env.Wall().Set(1234567890);
    engine::test::ExpectLog(engine::LogType::Error, "time service sync failed");
    engine::test::ExpectLog(engine::LogType::Error, "HTTP/1.1 500");
    EXPECT_FALSE(Run(ServerManager::Initialize()));
    EXPECT_EQ(ToastHistory::Current().Texts(), std::vector<std::string>{"连接服务器失败，请检查网络连接"});
    EXPECT_EQ(ServerManager::ServerTime()->NowStamp(), 1234567890);
    // The fallback clock keeps running: ten seconds later it reads 1234567890 + 10.
    env.AdvanceRealtime(10);
    EXPECT_EQ(ServerManager::ServerTime()->NowStamp(), 1234567900);
}

TEST_F(Session, LoginFailingTwiceThenSucceedingStoresOneTokenAndSendsOneEvent) {
    Sync();
    int attempts = 0;
    server.OnPost("/api/user/login", [&](const CapturedRequest&) {
        // Attempts 1 and 2 get a 503 and the third gets the token. The toasts count retries from
        // 0, so two failures leave the numbers 0 and 1.
        if (++attempts <= 2) return HttpFailure();
        Reply reply;
        reply.dataJson = R"({"token":"T-1"})";
        return reply;
    });
    engine::test::ExpectLog(engine::LogType::Error, "=======Request fail url =");
    engine::test::ExpectLog(engine::LogType::Error, "503");

    EXPECT_TRUE(Run(ServerManager::LoginAsync()));
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(ToastHistory::Current().Texts(),
              (std::vector<std::string>{"登陆失败，尝试第0次重试", "登陆失败，尝试第1次重试"}));
    // The token must be held in memory and also written to the settings, from which a restarted
    // client reads it.
    EXPECT_EQ(ServerManager::Token(), "T-1");
    EXPECT_EQ(env.Settings().GetString("token"), "T-1");
    // Three attempts still make one login event, so it belongs to the success and not to each try.
    EXPECT_EQ(engine::test::CountLogged(engine::LogType::Log, "log event: cus_login param: "), 1);

    // The login request carries the device id and no token; user info carries the token.
    auto login = server.RequestsTo("/api/user/login").back();
    EXPECT_EQ(login.payload["device_id"], Utility::GetDeviceId());
    EXPECT_FALSE(login.payload.contains("token"));
    auto info = server.RequestsTo("/api/user/info").at(0);
    EXPECT_EQ(info.payload["token"], "T-1");
    EXPECT_EQ(info.payload["android_id"], Utility::GetAndroidID());

    // The profile went into the player state, and account type 2 marks the binding.
    EXPECT_EQ(PlayerData::Instance()->Cash.Value(), 150.0f);
    EXPECT_EQ(PlayerData::Instance()->NickName.Value(), "小明");
    EXPECT_EQ(PlayerData::Instance()->GameStartTime.Value(), 1690000000);
    // The grass amount, 320, lands in ScbWaterCount, and milk, 12, in ScbFruitCount.
    EXPECT_EQ(LocalStorage::ScbWaterCount().Value(), 320);
    EXPECT_EQ(LocalStorage::ScbFruitCount().Value(), 12);
    EXPECT_TRUE(LocalStorage::IsBindWX());
}

TEST_F(Session, AStoredTokenSkipsLoginAfterARestart) {
    Sync();
    server.OnPost("/api/user/login", Answer(R"({"token":"T-9"})"));
    EXPECT_TRUE(Run(ServerManager::LoginAsync()));

    // The server lives on through the restart, so its request counts cover both runs: one login in
    // the first, and one user info request in each. The restarted client is given its settings and
    // clock again before it logs in.
    env.Restart();
    InstallConsts();
    Sync();
    EXPECT_TRUE(Run(ServerManager::LoginAsync()));
    EXPECT_EQ(server.RequestsTo("/api/user/login").size(), 1u);
    EXPECT_EQ(server.RequestsTo("/api/user/info").size(), 2u);
    EXPECT_EQ(server.RequestsTo("/api/user/info").back().payload["token"], "T-9");
}

// A refusal code is a final answer: one request, no retry toast and an empty token.
TEST_F(Session, LoginRefusedWithACodeFailsQuietlyAndKeepsNoToken) {
    Sync();
    server.OnPost("/api/user/login", [](const CapturedRequest&) {
        Reply reply;
        reply.code = 1001;
        reply.message = "no";
        return reply;
    });
    EXPECT_FALSE(Run(ServerManager::LoginAsync()));
    EXPECT_EQ(ServerManager::Token(), "");
    EXPECT_TRUE(ToastHistory::Current().Records().empty());
    EXPECT_EQ(server.RequestsTo("/api/user/login").size(), 1u);
}

TEST_F(Session, UserInfoGivesUpAfterFiveFailedAttempts) {
    Sync();
    server.OnPost("/api/user/info", [](const CapturedRequest&) { return HttpFailure(); });
    engine::test::ExpectLog(engine::LogType::Error, "Request fail url =");
    engine::test::ExpectLog(engine::LogType::Error, "503");
    EXPECT_FALSE(Run(ServerManager::GetUserInfo()).has_value());
    auto toasts = ToastHistory::Current().Texts();
    // Five attempts give toasts numbered 0 to 4. The assertion stops the test before front() and
    // back() could be called on an empty list.
    ASSERT_EQ(toasts.size(), 5u);
    EXPECT_EQ(toasts.front(), "获取用户数据失败，尝试第0次重试");
    EXPECT_EQ(toasts.back(), "获取用户数据失败，尝试第4次重试");
    // The cash stays at 0 and not 150, so a failed fetch leaves the player state as it was.
    EXPECT_EQ(PlayerData::Instance()->Cash.Value(), 0.0f);
}

TEST_F(Session, DecryptedRepliesAndTheTokenNeverReachTheLog) {
    Sync();
    server.OnPost("/api/user/login", Answer(R"({"token":"SECRET-TOKEN-77"})"));
    EXPECT_TRUE(Run(ServerManager::LoginAsync()));
    // The token comes from the login reply and INV42 from the user info reply, so the search
    // covers both decrypted bodies of a login.
    for (const auto& message : engine::test::LoggedMessages()) {
        EXPECT_EQ(message.text.find("SECRET-TOKEN-77"), std::string::npos) << message.text;
        EXPECT_EQ(message.text.find("INV42"), std::string::npos) << message.text;
    }
}

TEST_F(Session, AStoredTokenTheServerRefusesIsForgottenAndTheDeviceLogsInOnce) {
    Sync();
    // With a token stored, LoginAsync goes straight to user info. The refusal there makes it drop
    // the token, log in once and ask again, which gives one login and two user info requests.
    ServerManager::m_Token().SetValue("T-EXPIRED");
    server.OnPost("/api/user/login", Answer(R"({"token":"T-NEW"})"));
    server.OnPost("/api/user/info", [](const CapturedRequest& request) {
        // value() yields an empty string when the member is absent, so a request without a token
        // is refused too instead of throwing inside the handler.
        if (request.payload.value("token", "") != "T-NEW") {
            Reply refused;
            refused.code = 1002;
            refused.message = "token invalid";
            return refused;
        }
        Reply reply;
        reply.dataJson = kUserInfo;
        return reply;
    });
    engine::test::ExpectLog(engine::LogType::Warning, "the server refused the stored token (code 1002)");

    EXPECT_TRUE(Run(ServerManager::LoginAsync()));
    EXPECT_EQ(ServerManager::Token(), "T-NEW");
    EXPECT_EQ(env.Settings().GetString("token"), "T-NEW");
    auto logins = server.RequestsTo("/api/user/login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].payload["device_id"], Utility::GetDeviceId());
    // The refused token must be gone before the new login is sent, so the request identifies
    // itself by device id alone.
    EXPECT_FALSE(logins[0].payload.contains("token"));
    EXPECT_EQ(server.RequestsTo("/api/user/info").size(), 2u);
    EXPECT_EQ(PlayerData::Instance()->NickName.Value(), "小明");
    EXPECT_TRUE(ToastHistory::Current().Records().empty());
}

TEST_F(Session, AFreshTokenRefusedAgainEndsTheLoginWithoutALoop) {
    Sync();
    ServerManager::m_Token().SetValue("T-EXPIRED");
    server.OnPost("/api/user/login", Answer(R"({"token":"T-NEW"})"));
    // Every token is refused here, the fresh one too. The second refusal must end the login, since
    // logging in again on each refusal would never stop.
    server.OnPost("/api/user/info", [](const CapturedRequest&) {
        Reply refused;
        refused.code = 1002;
        return refused;
    });
    engine::test::ExpectLog(engine::LogType::Warning, "the server refused the stored token");
    EXPECT_FALSE(Run(ServerManager::LoginAsync()));
    EXPECT_EQ(server.RequestsTo("/api/user/login").size(), 1u);
    EXPECT_EQ(server.RequestsTo("/api/user/info").size(), 2u);
}

// Only a refusal code from the server speaks against the token. A 503 says nothing about it, so
// the token is kept for a later start and no new login is sent.
TEST_F(Session, AStoredTokenIsKeptWhenUserInfoFailsOnTheNetwork) {
    Sync();
    ServerManager::m_Token().SetValue("T-KEPT");
    server.OnPost("/api/user/info", [](const CapturedRequest&) { return HttpFailure(); });
    engine::test::ExpectLog(engine::LogType::Error, "Request fail url =");
    engine::test::ExpectLog(engine::LogType::Error, "503");
    EXPECT_FALSE(Run(ServerManager::LoginAsync()));
    EXPECT_EQ(ServerManager::Token(), "T-KEPT");
    EXPECT_TRUE(server.RequestsTo("/api/user/login").empty());
}
