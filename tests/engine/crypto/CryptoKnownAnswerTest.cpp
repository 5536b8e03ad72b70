// Checks every algorithm against answers that the openssl command-line tool produced
// (fixtures/make_known_answers.sh), so an error in how we call the library or pad cannot
// hide behind a round trip.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Des.h"
#include "engine/crypto/Hex.h"
#include "engine/crypto/Md5.h"

using namespace engine;

namespace {

struct KnownAnswer {
    std::string algorithm, key, iv, input, expected;  // bytes, decoded from the fixture's hex
    // The unparsed fixture row, shown with any mismatch to tell which row failed.
    std::string line;
};

// A lone "-" marks an empty field, because reading by white space cannot yield an empty column.
// Anything else is hex, so "6162" gives "ab".
std::string Field(const std::string& hex) {
    return hex == "-" ? std::string() : HexDecode(hex);
}

std::vector<KnownAnswer> LoadKnownAnswers() {
    std::ifstream in(std::string(ORCHARD_CRYPTO_FIXTURES) + "/known_answers.txt");
    // Does not stop the run; with no file the list stays empty and the minimum counts in the test
    // fail as well.
    EXPECT_TRUE(in) << "missing fixture known_answers.txt";
    std::vector<KnownAnswer> answers;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string algorithm, key, iv, input, expected;
        // A row needs all five columns. One that falls short is reported and skipped, so the
        // remaining rows are still checked.
        if (!(fields >> algorithm >> key >> iv >> input >> expected)) {
            ADD_FAILURE() << "malformed fixture line: " << line;
            continue;
        }
        answers.push_back({algorithm, Field(key), Field(iv), Field(input), Field(expected), line});
    }
    return answers;
}

}  // namespace

TEST(CryptoKnownAnswers, EveryAlgorithmMatchesTheOpensslTool) {
    auto answers = LoadKnownAnswers();
    std::map<std::string, int> seen;
    for (const auto& a : answers) {
        SCOPED_TRACE(a.line);
        ++seen[a.algorithm];
        if (a.algorithm == "md5") {
            EXPECT_EQ(Md5Hex(a.input), HexLower(a.expected));
            EXPECT_EQ(Md5Digest(a.input), a.expected);
        } else if (a.algorithm == "aes-256-cfb") {
            // Compared as hex to keep a mismatch readable, since the raw bytes may not be
            // printable.
            EXPECT_EQ(HexLower(AesCfbEncrypt(a.key, a.iv, a.input)), HexLower(a.expected));
            EXPECT_EQ(AesCfbDecrypt(a.key, a.iv, a.expected), a.input);
            // Padding is always added, up to the next whole block: 15 bytes become 16, while 16
            // bytes become 32.
            EXPECT_EQ(a.expected.size(), (a.input.size() / 16 + 1) * 16);
        } else if (a.algorithm == "des-cbc") {
            EXPECT_EQ(HexLower(DesCbcEncrypt(a.key, a.iv, a.input)), HexLower(a.expected));
            EXPECT_EQ(DesCbcDecrypt(a.key, a.iv, a.expected), a.input);
        } else if (a.algorithm == "base64") {
            EXPECT_EQ(Base64Encode(a.input), a.expected);
            EXPECT_EQ(Base64Decode(a.expected), a.input);
        } else if (a.algorithm == "base64url") {
            EXPECT_EQ(Base64UrlEncode(a.input), a.expected);
            EXPECT_EQ(Base64UrlDecode(a.expected), a.input);
        } else {
            ADD_FAILURE() << "unknown algorithm " << a.algorithm;
        }
    }
    // Guards against a fixture that lost rows. Looking up an algorithm that never appeared creates
    // a zero count, which fails the minimum of four.
    for (const char* algorithm : {"md5", "aes-256-cfb", "des-cbc", "base64", "base64url"})
        EXPECT_GE(seen[algorithm], 4) << algorithm;
}
