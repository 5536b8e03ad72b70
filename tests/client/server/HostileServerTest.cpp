// The client against a game server and time service that misbehave on loopback: huge
// replies, redirects, replies of the wrong form. Everything goes through the real HTTP path.
#include <gtest/gtest.h>

#include "client/framework/ToastHistory.h"
#include "client/server/ServerManager.h"
#include "engine/async/Cancellation.h"
#include "engine/json/JsonErrors.h"
#include "engine/net/HttpRequest.h"
#include "tests/client/server/ServerTestFixture.h"
#include "tests/support/LogExpectations.h"

using namespace client_test;
using envelope_test::CapturedRequest;
using envelope_test::Reply;

namespace {

class HostileServer : public ServerTestFixture {};

// Sets the body as written instead of dataJson, so a test can give the whole envelope, including
// forms that carry no encrypted data.
Reply RawBody(std::string body) {
    Reply reply;
    reply.rawBody = std::move(body);
    return reply;
}

// Measures in bytes over all messages logged so far, and gives 0 when there are none. Tests
// compare it with 4096 to show that a reply of megabytes is not copied into the log.
std::size_t LongestLoggedLine() {
    std::size_t longest = 0;
    for (const auto& message : engine::test::LoggedMessages()) longest = std::max(longest, message.text.size());
    return longest;
}

}  // namespace

TEST_F(HostileServer, AReplyPastTheSizeLimitFailsTheCallAsANetworkFailure) {
    Sync();
    // The filler alone has the size of the limit, and the JSON around it adds 24 bytes before and
    // 2 after, so the body is 26 bytes too long.
    std::string huge =
        R"({"code":1001,"message":")" + std::string(engine::HttpRequest::kDefaultMaxBodyBytes, 'x') + "\"}";
    server.OnPost("/api/wheel/info", [&](const CapturedRequest&) { return RawBody(huge); });
    auto error = Failure(ServerManager::PostDataAsync("/api/wheel/info", std::nullopt, false));
    ASSERT_TRUE(error);
    // Rethrowing is the way to read the message out of the exception_ptr. Any type other than
    // OperationCanceledError passes the catch and fails the test.
    try {
        std::rethrow_exception(error);
    } catch (const engine::OperationCanceledError& e) {
        EXPECT_NE(std::string(e.what()).find("larger than the limit"), std::string::npos) << e.what();
    }
    EXPECT_LT(LongestLoggedLine(), 4096u);
}

TEST_F(HostileServer, ALargeReplyWithinTheLimitIsLoggedAsABoundedExcerpt) {
    Sync();
    // 3 << 20 is 3145728 bytes. The caller must receive all of them, as the size comparison below
    // shows, while the log holds only an excerpt.
    std::string message(3 << 20, 'm');
    server.OnPost("/api/wheel/info",
                  [&](const CapturedRequest&) { return RawBody(R"({"code":1001,"message":")" + message + "\"}"); });
    auto reply = Run(ServerManager::PostDataAsync<WheelInfoResponse>("/api/wheel/info", false));
    EXPECT_EQ(reply.code, 1001);
    EXPECT_EQ(reply.message.size(), message.size());
    EXPECT_LT(LongestLoggedLine(), 4096u);
    // The excerpt's closing words must appear at least once, so the bound above is not met merely
    // by logging nothing.
    EXPECT_GE(engine::test::CountLogged(engine::LogType::Log, "bytes in all)"), 1);

    // Unterminated, the parser's error would quote the rest of the reply.
    server.OnPost("/api/user/login",
                  [&](const CapturedRequest&) { return RawBody(R"({"code":1001,"message":")" + message); });
    engine::test::ExpectLog(engine::LogType::Error, "=======invalid JSON");
    EXPECT_FALSE(Run(ServerManager::LoginAsync()));
    EXPECT_LT(LongestLoggedLine(), 4096u);
}

TEST_F(HostileServer, ARedirectedPostIsAFailureAndNothingGoesToTheOtherAddress) {
    Sync();
    // A second server with the same keys records whatever reaches it, so a client that followed
    // the redirect would show up in its request list.
    envelope_test::EnvelopeTestServer elsewhere(kSignKey, kAesKey);
    // By HTTP custom a client that follows a 302 may turn the POST into a GET, while a 307 asks
    // for the same method and body again. Neither may be followed here.
    for (int status : {302, 307}) {
        // The status is captured by value because the handler is stored in the server, beyond the
        // scope of the loop variable.
        server.OnPost("/api/pasture/info", [&, status](const CapturedRequest&) {
            Reply reply;
            reply.httpStatus = status;
            reply.headers = {{"Location", elsewhere.BaseUrl() + "/api/pasture/info"}};
            return reply;
        });
        engine::test::ExpectLog(engine::LogType::Error, std::to_string(status));
        auto error = Failure(ServerManager::PostDataAsync("/api/pasture/info", std::nullopt, false));
        ASSERT_TRUE(error) << status;
        EXPECT_THROW(std::rethrow_exception(error), engine::OperationCanceledError);
    }
    EXPECT_TRUE(elsewhere.Requests().empty());
}

TEST_F(HostileServer, ARefusalWhoseDataIsNotTextIsARefusalLikeAnyOther) {
    Sync();
    // An object, an array, a number and null stand where encrypted text would be. With code 1001
    // the data is not needed, so the code and message must still arrive and data stays empty.
    for (const char* data : {R"({"token":"x"})", R"([1,2,3])", "17", "null"}) {
        server.OnPost("/api/pasture/info", [&](const CapturedRequest&) {
            return RawBody(std::string(R"({"code":1001,"message":"no","data":)") + data + "}");
        });
        auto reply = Run(ServerManager::PostDataAsync<CowInfoResponse>("/api/pasture/info", false));
        EXPECT_EQ(reply.code, 1001) << data;
        EXPECT_EQ(reply.message, "no") << data;
        EXPECT_FALSE(reply.data.has_value()) << data;
    }
    // A success must still carry its data as encrypted text.
    server.OnPost("/api/pasture/info", [](const CapturedRequest&) { return RawBody(R"({"code":0,"data":{"a":1}})"); });
    EXPECT_TRUE(Failure(ServerManager::PostDataAsync<CowInfoResponse>("/api/pasture/info", false)));
}

// The server did answer, so this counts as a refusal: one request and no toast, unlike an HTTP
// failure, which LoginAsync retries with a toast each time.
TEST_F(HostileServer, LoginRefusedWithAnObjectAsDataIsOneRefusalWithoutRetries) {
    Sync();
    server.OnPost("/api/user/login",
                  [](const CapturedRequest&) { return RawBody(R"({"code":1001,"message":"no","data":{}})"); });
    EXPECT_FALSE(Run(ServerManager::LoginAsync()));
    EXPECT_EQ(server.RequestsTo("/api/user/login").size(), 1u);
    EXPECT_TRUE(ToastHistory::Current().Records().empty());
}

TEST_F(HostileServer, AReplyWithANulByteIsRefusedNotReadUpToTheNul) {
    Sync();
    server.OnPost("/api/pasture/info", [](const CapturedRequest&) {
        // The explicit length carries the bytes after the NUL into the body. Cut at the NUL, the
        // first 28 bytes would be a well-formed refusal with code 1001, so only a reader that
        // looks at the whole body reports a parse error.
        return RawBody(std::string("{\"code\":1001,\"message\":\"no\"}\0 garbage", 38));
    });
    auto error = Failure(ServerManager::PostDataAsync<CowInfoResponse>("/api/pasture/info", false));
    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), engine::JsonParseError);
}

TEST_F(HostileServer, ATimeReplyWithoutAPositiveCurrentTimeIsAFailedSync) {
    // The bodies cover a missing member, another member's name, zero, a negative number, a string,
    // a number written in floating-point form and a top-level array. Even 1.7e9, a whole number in
    // value, is refused because of its form.
    for (const char* body : {"{}", R"({"localTime":1.5})", R"({"CurrentTime":0})", R"({"CurrentTime":-5})",
                             R"({"CurrentTime":"1700000000"})", R"({"CurrentTime":1.7e9})", "[]"}) {
        // The toast history grows from one body to the next, so each round checks for exactly one
        // more entry than before.
        std::size_t toastsBefore = ToastHistory::Current().Records().size();
        server.SetTimeServiceBody(body);
        env.Wall().Set(1234567890);
        engine::test::ExpectLog(engine::LogType::Error, "time service sync failed");
        // Initialize is run directly because Sync asserts that it succeeds.
        EXPECT_FALSE(Run(ServerManager::Initialize())) << body;
        auto toasts = ToastHistory::Current().Texts();
        ASSERT_EQ(toasts.size(), toastsBefore + 1) << body;
        EXPECT_EQ(toasts.back(), "连接服务器失败，请检查网络连接") << body;
        EXPECT_EQ(ServerManager::ServerTime()->NowStamp(), 1234567890) << body << ": the device clock stands in";
    }
}
