/*
 * Parses deployment settings from JSON text and checks both the values read and the errors raised.
 * One complete settings text serves as the base, and variants come from inserting a member just
 * before its closing brace, which keeps the JSON valid. The file name handed to Parse is expected
 * back in the message of each rejected text.
 */
#include <gtest/gtest.h>

#include "client/server/GameConsts.h"
#include "engine/net/HttpClient.h"

namespace {

constexpr const char* kComplete =
    R"({"SERVER_URL":"https://h/dev","SERVER_TIME_URL":"https://h/dev/v1/now",)"
    R"("SIGN_KEY":"s1gns1gns1gns1gns1gns1gns1gns1g0","AES_KEY":"0123456789abcdef0123456789abcdef"})";

}  // namespace

TEST(GameConsts, ReadsEveryMemberAndTheOptionalCaBundle) {
    GameConsts consts = GameConsts::Parse(kComplete, "deploy.json");
    EXPECT_EQ(consts.SERVER_URL, "https://h/dev");
    EXPECT_EQ(consts.SERVER_TIME_URL, "https://h/dev/v1/now");
    EXPECT_EQ(consts.AES_KEY.size(), 32u);
    EXPECT_TRUE(consts.HttpOptions().caFile.empty());

    // Position size() - 1 is that of the final brace, so the inserted text has to begin with a
    // comma.
    std::string withCa = kComplete;
    withCa.insert(withCa.size() - 1, R"(,"CA_FILE":"/etc/orchard/ca.pem")");
    EXPECT_EQ(GameConsts::Parse(withCa, "deploy.json").HttpOptions().caFile, "/etc/orchard/ca.pem");

    EXPECT_EQ(consts.TEST_AD_SECONDS, 0);  // ads complete at once unless a person asks
    std::string withTestAd = kComplete;
    withTestAd.insert(withTestAd.size() - 1, R"(,"TEST_AD_SECONDS":12)");
    EXPECT_EQ(GameConsts::Parse(withTestAd, "deploy.json").TEST_AD_SECONDS, 12);
}

TEST(GameConsts, BadSettingsNameTheFileAndTheMember) {
    struct Case {
        std::string text;
        const char* mentions;
    };
    // Where several members are absent, the message must name the first one: with SERVER_URL
    // alone, that is SERVER_TIME_URL. The values -1 and 121 lie just outside the range 0 to 120,
    // while 2.5 and "12" have the wrong form. The explicit length 10 keeps the leading NUL, at
    // which a plain C string would end.
    std::vector<Case> cases = {
        {R"({"SERVER_URL":"https://h/dev"})", "\"SERVER_TIME_URL\""},
        {R"({"SERVER_URL":"https://h/dev","SERVER_TIME_URL":"u","SIGN_KEY":"k"})", "\"AES_KEY\""},
        {R"({"SERVER_URL":"https://h/dev","SERVER_TIME_URL":"u","SIGN_KEY":"k","AES_KEY":"short"})", "32 bytes"},
        {R"({"SERVER_URL":7})", "\"SERVER_URL\" must be a non-empty string"},
        {"[1,2]", "not a JSON object"},
        {"{", "not a JSON object"},
        {std::string(kComplete) + std::string("\0 trailing", 10), "NUL"},
        {std::string(kComplete).insert(std::string(kComplete).size() - 1, R"(,"TEST_AD_SECONDS":-1)"),
         "\"TEST_AD_SECONDS\" must be a whole number from 0 to 120"},
        {std::string(kComplete).insert(std::string(kComplete).size() - 1, R"(,"TEST_AD_SECONDS":2.5)"),
         "\"TEST_AD_SECONDS\""},
        {std::string(kComplete).insert(std::string(kComplete).size() - 1, R"(,"TEST_AD_SECONDS":"12")"),
         "\"TEST_AD_SECONDS\""},
        {std::string(kComplete).insert(std::string(kComplete).size() - 1, R"(,"TEST_AD_SECONDS":121)"),
         "\"TEST_AD_SECONDS\""},
    };
    for (const auto& c : cases) {
        try {
            GameConsts::Parse(c.text, "deploy.json");
            // Reached only when Parse returns normally; an exception of another type escapes the
            // catch and fails the test as well.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const GameConstsError& error) {
            std::string message = error.what();
            EXPECT_NE(message.find("deploy.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
        }
    }
    EXPECT_THROW(GameConsts::LoadFile("/nonexistent/deploy.json"), GameConstsError);
}
