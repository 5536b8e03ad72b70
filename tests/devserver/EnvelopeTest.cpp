/*
 * Checks the sealed envelope that carries game requests and replies, first through the sealing
 * functions and then through whole requests to a server. A request is a JSON object of t, sign and
 * params: params holds the encrypted payload, and sign covers the payload's plain text together
 * with t, so one part can be spoiled while the others stay valid. An envelope or payload that
 * cannot be read is answered with HTTP 400, while a wrong signature, timestamp or token gets HTTP
 * 200 and a game code. The last tests cover the memory of requests seen before, through the server
 * and on ReplayGuard by itself.
 */
#include "devserver/Codes.h"
#include "engine/crypto/Base64.h"
#include "tests/devserver/DevServerFixture.h"

namespace devserver::test {
namespace {

using engine::Json;

// Assembles envelopes by hand, because SealRequest takes one payload and one set of keys and gives
// no way to make the parts of its result disagree.
class DevServerEnvelope : public DevServerTest {
protected:
    // A request body whose parts can be spoiled one at a time.
    std::string Body(int64_t t, const std::string& sign, const std::string& params) {
        Json outer = Json::object();
        outer["t"] = t;
        outer["sign"] = sign;
        outer["params"] = params;
        return engine::DumpIndented(outer);
    }
    // Signs and encrypts the same text for the same t, so the envelope is valid and a refusal must
    // come from what the text says or from t. The payload is text and not Json so that something
    // that is no JSON at all can be sealed too.
    std::string Signed(const std::string& payloadText, int64_t t) {
        return Body(t, SignText(payloadText, m_Config.signKey, t), EncryptText(payloadText, m_Config.aesKey));
    }
};

TEST_F(DevServerEnvelope, RequestSealedLikeTheClientOpensWithPayloadIntact) {
    Json payload = {{"grass", 10}, {"version", "1"}, {"token", "abc"}};
    auto body = SealRequest(payload, 1700000000, Keys());
    auto outer = engine::ParseJson(body);
    const auto& params = outer["params"].get_ref<const std::string&>();
    // The cipher text is in the URL-safe Base64 alphabet, with - and _ in place of + and /, and
    // carries no = padding.
    EXPECT_EQ(params.find_first_of("+/="), std::string::npos);
    EXPECT_NE(params, engine::ParseJson(SealRequest(payload, 1700000000, Keys()))["params"]) << "fresh IV each time";

    auto opened = OpenRequest(body, Keys(), 1700000000, 300);
    EXPECT_EQ(opened.payload, payload);
    EXPECT_EQ(opened.timestamp, 1700000000);
}

TEST_F(DevServerEnvelope, ReplyDataDecryptsToTheRecordAndErrorsCarryNoData) {
    auto ok = engine::ParseJson(SealReply(0, "", Json{{"token", "t"}}, Keys()));
    EXPECT_EQ(engine::ParseJson(DecryptText(ok["data"].get<std::string>(), m_Config.aesKey)), (Json{{"token", "t"}}));
    // The refused reply is handed a record on purpose: a code other than 0 must drop it and leave
    // data an empty string.
    auto refused = engine::ParseJson(SealReply(1001, "no", Json{{"token", "t"}}, Keys()));
    EXPECT_EQ(refused["code"], 1001);
    EXPECT_EQ(refused["data"], "");
}

TEST_F(DevServerEnvelope, AReplyIsTheCompactObjectWithItsMembersInOrder) {
    struct Case {
        int code;
        std::string message;
        Json data;
    };
    // The messages hold what a JSON writer must treat with care: multi-byte UTF-8, quotes, a
    // backslash, a line break and a control byte.
    const std::vector<Case> cases{
        {0, "", Json{{"grass", 5}}},
        {0, "", nullptr},
        {1001, "登录已失效，请重新登录", nullptr},
        {2302, "a \"quoted\" \\ line\nbreak\x01", Json{{"ignored", true}}},
        {-1, "", nullptr},
    };
    for (const auto& c : cases) {
        std::string text = SealReply(c.code, c.message, c.data, Keys());
        auto reply = engine::ParseJson(text);
        Json expected = Json::object();
        expected["code"] = c.code;
        expected["message"] = c.message;
        // The cipher text differs from call to call, so it is taken from the reply itself; the
        // comparison then tests everything around it.
        expected["data"] = reply["data"];
        EXPECT_EQ(text, engine::DumpCompact(expected)) << c.message;
        // data is empty exactly when the code is not 0 or there is no record. For code 0 with
        // grass 5 both sides are false; for code 2302 both are true, although a record was given.
        EXPECT_EQ(reply["data"] == "", c.code != 0 || c.data.is_null()) << c.message;
    }
    // The byte 0xff occurs nowhere in valid UTF-8, so the message cannot be written as JSON and
    // sealing throws instead of sending a damaged reply.
    EXPECT_THROW(SealReply(1, "\xff not UTF-8", nullptr, Keys()), engine::JsonEncodeError);
}

TEST_F(DevServerEnvelope, MalformedRequestsAreHttp400WithACode) {
    int64_t now = m_Server->Clock().Now();
    std::string payload = engine::DumpIndented(Json{{"device_id", "d"}, {"version", "1"}});
    std::string good = EncryptText(payload, m_Config.aesKey);
    std::string sign = SignText(payload, m_Config.signKey, now);
    std::string notJson = "not json at all";
    struct Case {
        const char* name;
        std::string body;
        int code;
    };
    // Each case breaks one layer and leaves the layers before it intact, so the code tells which
    // one refused: the shape of the envelope, the cipher text, or the payload. Cutting three
    // Base64 digits takes at least two bytes away, so the cipher text no longer fills whole
    // blocks.
    std::vector<Case> cases{
        {"body not JSON", "{\"t\":", codes::kMalformedEnvelope},
        {"body an array", "[1,2]", codes::kMalformedEnvelope},
        {"t missing", engine::DumpCompact(Json{{"sign", sign}, {"params", good}}), codes::kMalformedEnvelope},
        {"t a string", engine::DumpCompact(Json{{"t", "1"}, {"sign", sign}, {"params", good}}),
         codes::kMalformedEnvelope},
        {"sign missing", engine::DumpCompact(Json{{"t", now}, {"params", good}}), codes::kMalformedEnvelope},
        {"params missing", engine::DumpCompact(Json{{"t", now}, {"sign", sign}}), codes::kMalformedEnvelope},
        {"params not Base64", Body(now, sign, "***"), codes::kBadCipherText},
        {"params cut short", Body(now, sign, good.substr(0, good.size() - 3)), codes::kBadCipherText},
        {"payload not JSON", Signed(notJson, now), codes::kBadPayload},
        {"payload an array", Signed("[1]", now), codes::kBadPayload},
        {"version a number", Signed(engine::DumpIndented(Json{{"device_id", "d"}, {"version", 1}}), now),
         codes::kBadPayload},
        {"version missing", Signed(engine::DumpIndented(Json{{"device_id", "d"}}), now), codes::kBadPayload},
    };
    for (const auto& c : cases) {
        // Login needs no token and would create an account for device d if a refusal came too
        // late; the admin lookup at the end relies on that.
        auto reply = Raw("/api/user/login", c.body);
        EXPECT_EQ(reply.status, 400) << c.name;
        EXPECT_EQ(reply.code, c.code) << c.name;
        EXPECT_FALSE(reply.message.empty()) << c.name;
    }
    // Under a wrong key the padding check fails almost always; when the last byte happens to
    // look like padding, the signature over the garbled text fails instead.
    auto wrongKey = Raw("/api/user/login", Body(now, sign, EncryptText(payload, RandomKey())));
    EXPECT_TRUE(wrongKey.code == codes::kBadCipherText || wrongKey.code == codes::kBadSignature) << wrongKey.code;
    auto http = m_Server->HandleAdmin(m_Config.pathPrefix + "/admin/user", R"({"device_id":"d"})", "127.0.0.1",
                                      m_Config.adminToken);
    EXPECT_EQ(http.status, 404) << "no refused request may create the account";
}

TEST_F(DevServerEnvelope, SignatureTimestampAndTokenAreChecked) {
    std::string token = Login("device-1");
    int64_t now = m_Server->Clock().Now();
    std::string payload = engine::DumpIndented(Json{{"grass", 10}, {"version", "1"}, {"token", token}});
    std::string spaced = payload;
    spaced.insert(spaced.find(':') + 1, " ");  // one more space: same JSON, other text

    struct Case {
        const char* name;
        std::string body;
        int code;
    };
    // These payloads all decrypt to JSON objects, so the requests get past the envelope checks. In
    // the case signed for now + 1, t itself stays at now and is in the window, which shows that t
    // is part of the signed text. The two timestamp cases are signed for their own t, so only its
    // distance from the server's time can refuse them.
    std::vector<Case> cases{
        {"signature of other text",
         Body(now, SignText(spaced, m_Config.signKey, now), EncryptText(payload, m_Config.aesKey)),
         codes::kBadSignature},
        {"signature under another salt",
         Body(now, SignText(payload, RandomKey(), now), EncryptText(payload, m_Config.aesKey)), codes::kBadSignature},
        {"signature of another time",
         Body(now, SignText(payload, m_Config.signKey, now + 1), EncryptText(payload, m_Config.aesKey)),
         codes::kBadSignature},
        {"timestamp too old", Signed(payload, now - m_Config.timestampWindowSeconds - 1), codes::kStaleTimestamp},
        {"timestamp too far ahead", Signed(payload, now + m_Config.timestampWindowSeconds + 1), codes::kStaleTimestamp},
        {"unknown token", Signed(engine::DumpIndented(Json{{"grass", 10}, {"version", "1"}, {"token", "nope"}}), now),
         codes::kBadToken},
        {"no token", Signed(engine::DumpIndented(Json{{"grass", 10}, {"version", "1"}}), now), codes::kBadToken},
        {"token not text", Signed(engine::DumpIndented(Json{{"grass", 10}, {"version", "1"}, {"token", 5}}), now),
         codes::kBadToken},
    };
    for (const auto& c : cases) {
        auto reply = Raw("/api/pasture/feed", c.body);
        // The envelope could be read, so HTTP reports success and the refusal travels in the code.
        EXPECT_EQ(reply.status, 200) << c.name;
        EXPECT_EQ(reply.code, c.code) << c.name;
    }
    EXPECT_EQ(State("device-1")["total_feed_count"], 0) << "refused requests write nothing";

    // The request is built from the time passed to the lambda, because a second ticking over
    // between sealing and checking would push a t on the very edge out of the window.
    auto edge = RawWithinOneSecond("/api/pasture/feed",
                                   [&](int64_t at) { return Signed(payload, at - m_Config.timestampWindowSeconds); });
    EXPECT_EQ(edge.code, 0) << "the window includes its edge";
}

TEST_F(DevServerEnvelope, UnknownPathIs404AndTheLogNamesNoSecret) {
    std::string token = Login("device-2");
    EXPECT_EQ(Call("/api/nothing/here", Json::object(), token).status, 404);
    Call("/api/pasture/feed", {{"grass", 10}}, token);
    // The line has to be found first; the searches for secrets below would also succeed on an
    // empty log.
    EXPECT_NE(m_Log.find("/dev/api/pasture/feed user=1 code=0 status=200"), std::string::npos) << m_Log;
    for (const auto& secret : {token, m_Config.signKey, m_Config.aesKey, m_Config.adminToken}) {
        EXPECT_EQ(m_Log.find(secret), std::string::npos);
    }
    EXPECT_EQ(m_Log.find("device-2"), std::string::npos) << "no payload member reaches the log";
}

}  // namespace
}  // namespace devserver::test

namespace devserver::test {
namespace {

// A captured request sent again is refused and changes nothing; the same payload sealed again
// (a fresh IV, as every client encryption has) is a request of its own.
TEST_F(DevServerEnvelope, ARequestSentAgainIsRefusedButTheSamePayloadSealedAgainIsNot) {
    std::string token = Login("replayed");
    int64_t now = m_Server->Clock().Now();
    Json payload = {{"grass", 10}, {"version", "1"}, {"token", token}};
    // The sealed text is kept so that the very same bytes can be sent twice.
    std::string body = SealRequest(payload, now, Keys());
    EXPECT_EQ(Raw("/api/pasture/feed", body).code, 0);
    auto again = Raw("/api/pasture/feed", body);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.code, codes::kReplayedRequest);
    EXPECT_FALSE(again.message.empty());
    EXPECT_EQ(Raw("/api/pasture/feed", SealRequest(payload, now, Keys())).code, 0);

    // Another spelling of the same Base64 (a flipped unused bit of the last digit) is the same
    // request, whether the decoder accepts the spelling or not.
    auto outer = engine::ParseJson(body);
    std::string params = outer["params"];
    // With two or three digits left over, the last digit has four or two unused bits, so flipping
    // its lowest bit leaves the decoded bytes alone: Q, at index 16, becomes R, at 17. In a length
    // divisible by four every bit counts, and the flip would make different cipher text, so the
    // step is skipped.
    if (params.size() % 4 != 0) {
        static const std::string kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        params.back() = kDigits[kDigits.find(params.back()) ^ 1];
        outer["params"] = params;
        EXPECT_NE(Raw("/api/pasture/feed", engine::DumpCompact(outer)).code, 0);
    }
    // The two feeds are the first request and the one sealed afresh; the repeated and the
    // respelled request added nothing.
    EXPECT_EQ(State("replayed")["total_feed_count"], 2);
}

TEST(DevServerReplayGuard, ForgetsARequestOnceItsTimestampLeavesTheWindow) {
    // FirstSight takes the request's key, its timestamp and the current time. With a window of 300
    // seconds, a request stamped 1000 is remembered through 1300.
    ReplayGuard guard(300);
    EXPECT_TRUE(guard.FirstSight("first", 1000, 1000));
    EXPECT_FALSE(guard.FirstSight("first", 1000, 1300)) << "the window includes its edge";
    // At 1301 the entry stamped 1000 is one second past its window and is dropped, while this one,
    // stamped 1200, stays: one entry in all.
    EXPECT_TRUE(guard.FirstSight("second", 1200, 1301));
    EXPECT_EQ(guard.Remembered(), 1u) << "the first request's window is over";
    // Adding 300 to INT64_MAX would overflow a signed integer. The repeated call below shows that
    // the entry was really kept and not taken for an expired one.
    EXPECT_TRUE(guard.FirstSight("late", INT64_MAX, 1301)) << "t near the end of time does not overflow";
    EXPECT_FALSE(guard.FirstSight("late", INT64_MAX, 1301));
}

}  // namespace
}  // namespace devserver::test
