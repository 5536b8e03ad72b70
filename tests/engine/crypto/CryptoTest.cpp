/*
 * Covers how the crypto helpers behave at their edges: bad sizes, damaged input, malformed text, a
 * module that cannot be loaded and the limits of the random number range. Most error checks run
 * the failing call through MessageOf, which hands back the exception's text to be searched for the
 * reason. Sealing and random bytes give new output on each run, so those tests check sizes,
 * differences and round trips, not fixed values.
 */
#include <cstdlib>
#include <set>

#include <gtest/gtest.h>

#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Des.h"
#include "engine/crypto/Hex.h"
#include "engine/crypto/Md5.h"
#include "engine/crypto/OpenSslContext.h"
#include "engine/crypto/SecureRandom.h"

using namespace engine;

namespace {

// Exactly 32 characters, used directly as the key bytes; tests cut it short to get keys of the
// wrong size.
const std::string kKey = "k3y0f32asciichars0123456789abcde";
const std::string kIv = HexDecode("000102030405060708090a0b0c0d0e0f");

// Catches only the given error type, so any other exception passes through and fails the test.
// When nothing is thrown it records a failure and returns an empty text.
template <class Error>
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    ADD_FAILURE() << "no error thrown";
    return {};
}

}  // namespace

TEST(Aes, DamagedCipherTextOrWrongKeyIsAPaddingError) {
    std::string cipher = AesCfbEncrypt(kKey, kIv, "payload");
    // In CFB a flipped cipher bit flips the same plain bit, so the last padding byte breaks.
    std::string damaged = cipher;
    damaged.back() ^= 0x01;
    EXPECT_NE(MessageOf<CryptoError>([&] { AesCfbDecrypt(kKey, kIv, damaged); }).find("wrong padding"),
              std::string::npos);

    std::string wrongKey = kKey;
    // Still 32 bytes long, so the size check passes and the mistake shows up only after
    // decryption.
    wrongKey[0] = 'K';
    EXPECT_THROW(AesCfbDecrypt(wrongKey, kIv, cipher), CryptoError);
}

TEST(Aes, BadSizesAreRejectedWithTheirReason) {
    struct Case {
        const char* name;
        std::string key, iv, cipher;
        const char* reason;
    };
    // Each row gets a single part wrong, so the reason found in the message belongs to that part.
    // Zero bytes are a multiple of 16 but are still refused, since padding makes even an empty
    // text one block long.
    const Case cases[] = {
        {"AES-128 key", kKey.substr(0, 16), kIv, std::string(16, 'x'), "key must be 32 bytes, not 16"},
        {"short IV", kKey, kIv.substr(0, 8), std::string(16, 'x'), "IV must be 16 bytes, not 8"},
        {"empty cipher text", kKey, kIv, "", "whole 16-byte blocks, not 0"},
        {"partial block", kKey, kIv, std::string(17, 'x'), "whole 16-byte blocks, not 17"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string message = MessageOf<CryptoError>([&] { AesCfbDecrypt(c.key, c.iv, c.cipher); });
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
    // The encrypting side checks sizes too: dropping the first character leaves a key of 31 bytes.
    EXPECT_THROW(AesCfbEncrypt(kKey.substr(1), kIv, "x"), CryptoError);
}

TEST(Aes, SealUsesAFreshIvEachTimeAndOpensBack) {
    const std::string text = "{\n  \"version\": \"1\"\n}";
    std::string first = AesCfbSeal(kKey, text);
    std::string second = AesCfbSeal(kKey, text);
    // The first 16 bytes of a sealed text are its IV.
    EXPECT_NE(first.substr(0, 16), second.substr(0, 16));
    EXPECT_NE(first, second);
    // The text is 20 bytes long and pads to 32, after the 16 bytes of IV.
    EXPECT_EQ(first.size(), 16u + 32u);
    EXPECT_EQ(AesCfbOpen(kKey, first), text);
    EXPECT_EQ(AesCfbOpen(kKey, second), text);
    // 15 bytes cannot hold the IV; 16 bytes hold it but leave no cipher text to decrypt.
    EXPECT_THROW(AesCfbOpen(kKey, first.substr(0, 15)), CryptoError);
    EXPECT_THROW(AesCfbOpen(kKey, first.substr(0, 16)), CryptoError);
}

TEST(Des, BadKeysAndCipherTextsAreCryptoErrors) {
    // Key and IV must be 8 bytes each. The calls try a key of 7, an IV of 9 and then a cipher text
    // of 9 bytes, which is not a whole number of blocks.
    EXPECT_THROW(DesCbcEncrypt("7 bytes", "8bytekey", "x"), CryptoError);
    EXPECT_THROW(DesCbcEncrypt("8bytekey", "longer iv", "x"), CryptoError);
    EXPECT_THROW(DesCbcDecrypt("8bytekey", "8bytekey", "123456789"), CryptoError);
    std::string cipher = DesCbcEncrypt("8bytekey", "8bytekey", "hello");
    // "hello" fits in one block, so changing a single cipher bit garbles all of it, padding
    // included.
    cipher.back() ^= 0x40;
    EXPECT_NE(MessageOf<CryptoError>([&] { DesCbcDecrypt("8bytekey", "8bytekey", cipher); }).find("wrong padding"),
              std::string::npos);
}

TEST(Des, MissingLegacyModuleGivesAClearErrorAndLeavesAesWorking) {
    // A context of its own with a module directory that does not exist, so loading the legacy
    // provider that DES needs must fail. AES and MD5 are then requested from this same context.
    crypto_detail::OpenSslContext context(std::string("/nonexistent/ossl-modules"));
    std::string message = MessageOf<CryptoError>([&] { context.DesCbc(); });
    EXPECT_NE(message.find("legacy provider"), std::string::npos) << message;
    EXPECT_NE(message.find("/nonexistent/ossl-modules/legacy.so"), std::string::npos) << message;
    // The failure is remembered, not retried into a different error.
    EXPECT_EQ(MessageOf<CryptoError>([&] { context.DesCbc(); }), message);
    EXPECT_NE(context.Aes256Cfb128(), nullptr);
    EXPECT_NE(context.Md5(), nullptr);
}

TEST(Md5, DigestIsLowerCaseHex) {
    std::string hex = Md5Hex("浇水");
    EXPECT_EQ(hex.size(), 32u);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    // One changed space in a signed text changes the signature.
    EXPECT_NE(Md5Hex("{\n  \"a\": 1\n}"), Md5Hex("{\n  \"a\":  1\n}"));
}

TEST(Base64, MalformedTextNamesThePosition) {
    struct Case {
        const char* text;
        bool urlSafe;
        std::size_t position;
    };
    // Positions count from zero. A wrong length in standard text is reported at the end of the
    // text: 3 for "YWJ" and 5 for "YW Jj", although the space sits at 2.
    const Case cases[] = {
        {"YWJ", false, 3},                           // truncated
        {"YW!j", false, 2},                          // outside the alphabet
        {"YW Jj", false, 5},                         // length check comes first
        {"YW Jjaa=", false, 2},                      // white space is not skipped
        {"Y=Jj", false, 1},                          // padding inside
        {"YQ==YQ==", false, 2},                      // padding before the end
        {"YQ-_", false, 2},                          // URL-safe letters in standard text
        {"A===", false, 1},     {"YWJjZ", true, 4},  // 4n+1 cannot be Base64
        {"YW*j", true, 2},      {"YQ=x", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            c.urlSafe ? Base64UrlDecode(c.text) : Base64Decode(c.text);
            ADD_FAILURE() << "decoded without error";
        } catch (const Base64DecodeError& e) {
            EXPECT_EQ(e.Position(), c.position) << e.what();
            EXPECT_NE(std::string(e.what()).find("position " + std::to_string(c.position)), std::string::npos);
        }
    }
}

TEST(Base64, UrlSafeFormNeverWritesPlusSlashOrEqualsAndRestoresPaddingByLength) {
    // Lengths from 0 to 39 cover all three remainders modulo 3, and so texts that need no, one or
    // two padding characters.
    for (std::size_t length = 0; length < 40; ++length) {
        std::string bytes = SecureRandomBytes(length);
        std::string text = Base64UrlEncode(bytes);
        EXPECT_EQ(text.find_first_of("+/="), std::string::npos) << text;
        EXPECT_EQ(Base64UrlDecode(text), bytes);
        EXPECT_EQ(Base64Decode(Base64Encode(bytes)), bytes);
    }
    // Already padded text and the standard alphabet decode as well.
    EXPECT_EQ(Base64UrlDecode("-_8="), "\xfb\xff");
    // The characters stand for 62, 63 and 60, or 111110 111111 111100 in bits; the first 16 of
    // these are fb ff and the last two are dropped.
    EXPECT_EQ(Base64UrlDecode("+/8"), "\xfb\xff");
}

TEST(Hex, EncodesBothCasesAndRejectsBadText) {
    // The length is given explicitly because the first byte is zero and would otherwise end the
    // literal at once.
    const std::string bytes("\x00\xab\x7f", 3);
    EXPECT_EQ(HexUpper(bytes), "00AB7F");
    EXPECT_EQ(HexLower(bytes), "00ab7f");
    EXPECT_EQ(HexDecode("00aB7f"), bytes);
    try {
        HexDecode("00ag");
        FAIL() << "decoded without error";
    } catch (const HexDecodeError& e) {
        // Counts characters, not decoded bytes: the "g" is the fourth character.
        EXPECT_EQ(e.Position(), 3u);
    }
    // An odd number of digits cannot form whole bytes.
    EXPECT_THROW(HexDecode("abc"), HexDecodeError);
}

TEST(SecureRandom, BytesDifferAndIntegersStayInRange) {
    EXPECT_EQ(SecureRandomBytes(0), "");
    EXPECT_EQ(SecureRandomBytes(1000).size(), 1000u);
    EXPECT_NE(SecureRandomBytes(32), SecureRandomBytes(32));

    // Collects the distinct values drawn. With 300 draws from three values, missing one by chance
    // is practically impossible, so a size of 3 shows that both ends are included.
    std::set<std::int64_t> seen;
    for (int i = 0; i < 300; ++i) {
        auto value = SecureRandomInt(-1, 1);
        ASSERT_GE(value, -1);
        ASSERT_LE(value, 1);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(SecureRandomInt(7, 7), 7);
    // The full range must not overflow the span arithmetic.
    SecureRandomInt(INT64_MIN, INT64_MAX);
    // Checks that the sum does not wrap at the top of the range, where a wrapped value would be
    // negative. The upper bound needs no check because the type cannot exceed it.
    auto top = SecureRandomInt(INT64_MAX - 1, INT64_MAX);
    EXPECT_GE(top, INT64_MAX - 1);
    EXPECT_THROW(SecureRandomInt(2, 1), std::invalid_argument);
}
