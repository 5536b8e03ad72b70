// The request and reply envelope over the real HTTP path, checked by a test server that
// decodes it with OpenSSL on its own.
#include <gtest/gtest.h>

#include "client/game/LocalProperty.h"
#include "client/server/ServerManager.h"
#include "engine/async/Cancellation.h"
#include "engine/log/Debug.h"
#include "tests/client/server/ServerTestFixture.h"
#include "tests/support/LogExpectations.h"

using namespace client_test;
using envelope_test::CapturedRequest;
using envelope_test::Reply;

namespace {

// Unlike a fixture that syncs in its constructor, this one leaves Sync to each test, because a
// test may have to set the server's time first. Tests that only call the static crypto and signing
// functions do without it.
class Envelope : public ServerTestFixture {};

}  // namespace

TEST_F(Envelope, RequestWithoutRecordOrTokenCarriesOnlyTheStringVersion) {
    Sync();
    Run(ServerManager::PostDataAsync("/api/pasture/info", std::nullopt, false));

    auto requests = server.RequestsTo("/api/pasture/info");
    ASSERT_EQ(requests.size(), 1u);
    const CapturedRequest& request = requests[0];
    EXPECT_TRUE(request.signatureValid);
    EXPECT_EQ(request.contentType, "application/json");
    // The comparison covers the whole object, so an extra member such as an empty token would fail
    // it.
    EXPECT_EQ(request.payload, envelope_test::Json::parse(R"({"version":"1"})"));
    EXPECT_TRUE(request.payload["version"].is_string());
    // Indented rendering, signed as rendered: members on their own lines, two spaces.
    EXPECT_EQ(request.payloadText, "{\n  \"version\": \"1\"\n}");
    // The outer object's members in wire order.
    std::vector<std::string> members;
    for (auto& [name, value] : request.outer.items()) members.push_back(name);
    EXPECT_EQ(members, (std::vector<std::string>{"t", "sign", "params"}));
}

TEST_F(Envelope, RecordMembersComeFirstThenVersionThenToken) {
    Sync();
    // Set before the request is built, since the token becomes part of the payload and so of the
    // signed text.
    ServerManager::m_Token().SetValue("tok-123");
    FeedRequest feed;
    feed.grass = 10;
    Run(ServerManager::PostDataAsync<FeedResponse>("/api/pasture/feed", feed, false));

    auto request = server.RequestsTo("/api/pasture/feed").at(0);
    EXPECT_TRUE(request.signatureValid);
    EXPECT_EQ(request.payloadText, "{\n  \"grass\": 10,\n  \"version\": \"1\",\n  \"token\": \"tok-123\"\n}");
}

TEST_F(Envelope, TimestampFollowsTheServerClockNotTheDeviceClock) {
    // Has to come before Sync, which is when the client learns the server's time.
    server.SetCurrentTime(1650000000);
    Sync();
    env.Wall().Set(1000);       // the player moves the phone's clock far back
    env.AdvanceRealtime(42.6);  // while 42.6 s pass for real
    Run(ServerManager::PostDataAsync("/api/current_time", std::nullopt, false));

    auto request = server.RequestsTo("/api/current_time").at(0);
    // 1650000000 plus 42.6 s gives 1650000042.6, and the fraction is dropped, not rounded up to
    // 43. A client using the wall clock would send a value near 1000.
    EXPECT_EQ(request.t, 1650000042);
    EXPECT_TRUE(request.signatureValid);
}

TEST_F(Envelope, EveryRequestHasAFreshIvAndUrlSafeBase64) {
    Sync();
    Run(ServerManager::PostDataAsync("/api/wheel/info", std::nullopt, false));
    Run(ServerManager::PostDataAsync("/api/wheel/info", std::nullopt, false));
    auto requests = server.RequestsTo("/api/wheel/info");
    ASSERT_EQ(requests.size(), 2u);
    // The payloads are equal, so the difference in params can only come from the IV, which is sent
    // in front of the ciphertext.
    EXPECT_NE(requests[0].params, requests[1].params);
    EXPECT_EQ(requests[0].payloadText, requests[1].payloadText);

    // Over many lengths every padding case and both replaced characters turn up.
    std::string text;
    // The encoded bytes are a 16-byte IV plus whole padded blocks. Texts of 1 to 15 characters
    // make 32 bytes (one "=" to drop), 16 to 31 make 48 (none), and 32 to 47 make 64 (two).
    for (int i = 0; i < 64; ++i) {
        text += static_cast<char>('a' + i % 26);
        std::string sealed = ServerManager::AESUtils::AesEncrypt(text, kAesKey).value();
        EXPECT_EQ(sealed.find_first_of("+/="), std::string::npos) << sealed;
        // Each direction is checked against the server's own code, so a mistake shared by the
        // client's encryption and decryption cannot cancel itself out.
        EXPECT_EQ(server.Decrypt(sealed), text);
        EXPECT_EQ(ServerManager::AESUtils::AesDecrypt(server.Encrypt(text), kAesKey), text);
    }
    EXPECT_FALSE(ServerManager::AESUtils::AesEncrypt("", kAesKey).has_value());
}

TEST_F(Envelope, UrlSafeDecodingRestoresPaddingFromTheLength) {
    using AES = ServerManager::AESUtils;
    EXPECT_EQ(AES::FromBase64StringURLSafe("YQ"), "a");    // length 2 mod 4: "=="
    EXPECT_EQ(AES::FromBase64StringURLSafe("YWI"), "ab");  // length 3 mod 4: "="
    // "-", "_" and "8" are the values 62, 63 and 60, in bits 111110 111111 111100. The first 16
    // bits are FB FF and the last two are filler. The standard spelling would be "+/8=".
    EXPECT_EQ(AES::FromBase64StringURLSafe("-_8"), "\xfb\xff");
    EXPECT_EQ(AES::ToBase64StringURLSafe("\xfb\xff"), "-_8");
}

TEST_F(Envelope, SignatureGluesPayloadSaltAndDigitsWithoutSeparators) {
    std::string payload = "{\n  \"version\": \"1\"\n}";
    EXPECT_EQ(ServerManager::Sign(payload, kSignKey, 1700000000),
              envelope_test::EnvelopeTestServer::Md5Hex(payload + kSignKey + "1700000000"));
    // One more space keeps the JSON's meaning but changes the signature, so the exact text that is
    // sent has to be signed, not a second rendering of it.
    EXPECT_NE(ServerManager::Sign(payload, kSignKey, 1700000000),
              ServerManager::Sign("{\n  \"version\":  \"1\"\n}", kSignKey, 1700000000));
}

TEST_F(Envelope, NonZeroCodeKeepsCodeAndMessageAndIsNeverDecrypted) {
    Sync();
    server.OnPost("/api/user/login", [](const CapturedRequest&) {
        Reply reply;
        reply.code = 1001;
        reply.message = "device banned";
        // Decoding this text would fail, so a reply that still arrives with its code and message
        // shows that the data was left alone.
        reply.rawData = "this is not base64 at all!";
        return reply;
    });
    auto reply = Run(ServerManager::PostDataAsync<LoginResponse>("/api/user/login", false));
    EXPECT_EQ(reply.code, 1001);
    EXPECT_EQ(reply.message, "device banned");
    EXPECT_FALSE(reply.data.has_value());
}

TEST_F(Envelope, HooksRunOnceEachAroundFailedAndSucceededRequests) {
    Sync();
    std::vector<std::string> calls;
    // The sign records the block argument, so the lists show the number and order of the calls and
    // also that the flag reaches both hooks unchanged.
    ServerManager::onRequest().Add([&](bool block) { calls.push_back(block ? "req+" : "req-"); });
    ServerManager::onResponse().Add([&](bool block) { calls.push_back(block ? "res+" : "res-"); });

    server.OnPost("/api/pasture/info", [](const CapturedRequest&) {
        Reply reply;
        reply.httpStatus = 500;
        return reply;
    });
    engine::test::ExpectLog(engine::LogType::Error, "500");
    auto error = Failure(ServerManager::PostDataAsync("/api/pasture/info", std::nullopt, true));
    EXPECT_EQ(calls, (std::vector<std::string>{"req+", "res+"}));
    // Only the expected type is caught; any other exception leaves the test body and fails it.
    try {
        std::rethrow_exception(error);
    } catch (const engine::OperationCanceledError& e) {
        EXPECT_EQ(std::string(e.what()), "Request fail url =" + server.BaseUrl() + "/api/pasture/info");
    }

    // The hooks stay registered, so only the list is emptied before the successful request.
    calls.clear();
    Run(ServerManager::PostDataAsync("/api/wheel/info", std::nullopt, false));
    EXPECT_EQ(calls, (std::vector<std::string>{"req-", "res-"}));
}

TEST_F(Envelope, NetworkFailureFailsWithTheTransportErrorAndIsReported) {
    Sync();
    GameConsts consts = GameConsts::Current();
    consts.SERVER_URL = "http://127.0.0.1:1/dev";  // nothing listens on port 1
    GameConsts::Install(consts);
    int responses = 0;
    ServerManager::onResponse().Add([&](bool) { ++responses; });

    auto error = Failure(ServerManager::PostDataAsync("/api/wheel/info", std::nullopt, false));
    // The response hook runs even though no reply came, so whatever the request hook started can
    // be ended there.
    EXPECT_EQ(responses, 1);
    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), engine::OperationCanceledError);
    // The logged address is SERVER_URL, including its "/dev", followed by the request path, and
    // the count of 1 rules out a second report of the same failure.
    EXPECT_EQ(engine::test::CountLogged(engine::LogType::Log, "AddApiError : http://127.0.0.1:1/dev/api/wheel/info"),
              1);
}

TEST_F(Envelope, TimeServiceGetIsPlain) {
    Sync();
    auto requests = server.RequestsTo("/v1/now");
    // Sync has to ask the time service exactly once, and the path is given without the "/dev"
    // prefix, as the server stores it.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_TRUE(requests[0].body.empty());
    EXPECT_TRUE(requests[0].payloadText.empty());  // no query parameters: no token, no sign
}
