/*
 * Checks Utility's time, hash, Base64, money and random-text helpers against fixed expected
 * values, and its two device identifiers against a DeviceIdentity. The first four tests call the
 * helpers directly, with no Application. The last builds one over a temporary folder and has to
 * provide the identity as a service before it asks for an identifier.
 */
#include <gtest/gtest.h>

#include <set>

#include "client/framework/Utility.h"
#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "engine/crypto/CryptoError.h"
#include "engine/platform/DeviceIdentity.h"
#include "engine/storage/DataFolder.h"
#include "tests/support/TempFolder.h"

using namespace std::chrono;

TEST(Utility, UnixTimeConversions) {
    EXPECT_EQ(Utility::DateTimeToUnixTimeStamp(Utility::Epoch), 0);
    auto newYear = sys_days{year{2021} / January / 1};
    EXPECT_EQ(Utility::DateTimeToUnixTimeStamp(time_point_cast<microseconds>(newYear)), 1609459200);
    EXPECT_EQ(Utility::UnixTimeStampToDateTime(1609459200), time_point_cast<microseconds>(newYear));
    // A 13-digit value is taken as milliseconds: 1609459200500 lands half a second after the date
    // that 1609459200, taken as seconds, gives.
    EXPECT_EQ(Utility::UnixTimeStampToDateTime(std::int64_t{1609459200500}),
              time_point_cast<microseconds>(newYear) + milliseconds(500));
    // The fraction is cut off.
    EXPECT_EQ(Utility::DateTimeToUnixTimeStamp(Utility::Epoch + milliseconds(1999)), 1);
}

TEST(Utility, Md5AndBase64Text) {
    EXPECT_EQ(Utility::GetMd5Hash(std::string_view("")), "d41d8cd98f00b204e9800998ecf8427e");
    const std::optional<std::string> none;
    // An absent text gives an absent hash, not the hash of the empty text checked above.
    EXPECT_EQ(Utility::GetMd5Hash(none), std::nullopt);
    EXPECT_EQ(Utility::Base64Encode("果园"), "5p6c5Zut");
    EXPECT_EQ(Utility::Base64Dncode("5p6c5Zut"), "果园");
    EXPECT_THROW(Utility::Base64Dncode("not base64!"), engine::Base64DecodeError);
}

TEST(Utility, MoneyText) {
    struct Case {
        float number;
        const char* text;
    };
    // The number counts hundredths: 12345 becomes "123.45" and 5 becomes "0.05". Whole amounts
    // lose their decimals (200 is "2"), but 150 keeps its last zero. The flag changes nothing for
    // these values.
    for (Case c : {Case{150, "1.50"}, {200, "2"}, {0, "0"}, {5, "0.05"}, {100, "1"}, {12345, "123.45"}}) {
        EXPECT_EQ(Utility::GetNumberWithDot(c.number, false), c.text) << c.number;
        EXPECT_EQ(Utility::GetNumberWithDot(c.number, true), c.text) << c.number;
    }
    // Cut, not rounded: rounding would turn 1.239 into 1.24.
    EXPECT_FLOAT_EQ(Utility::FloorFloatLastTwoPlace(1.239f), 1.23f);
    EXPECT_FLOAT_EQ(Utility::FloorFloatLastTwoPlace(2.0f), 2.0f);
}

TEST(Utility, RandomStringDrawsOnlyFromTheChosenAlphabet) {
    EXPECT_FALSE(Utility::GetRandomString(0).has_value());
    // With every class off and no custom characters there is nothing to draw from, so this throws,
    // whereas length 0 just returns no text.
    EXPECT_THROW(Utility::GetRandomString(3, false, false, false, false, ""), std::invalid_argument);

    auto draw = [](int length, bool num, bool spe, std::string_view custom) {
        std::optional<std::string> text = Utility::GetRandomString(length, num, false, false, spe, custom);
        EXPECT_TRUE(text.has_value());
        return text.value_or(std::string());
    };
    std::string digits = draw(200, true, false, "");
    EXPECT_EQ(digits.size(), 200u);
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);

    std::string custom = draw(50, false, false, "xy");
    EXPECT_EQ(custom.find_first_not_of("xy"), std::string::npos);

    std::set<char> special;
    // With an even draw, the chance that a given one of 32 characters stays out of 2000 draws is
    // (31/32)^2000, far below 1e-20, so the exact count below does not make the test flaky.
    for (char c : draw(2000, false, true, "")) special.insert(c);
    EXPECT_EQ(special.size(), 32u);  // every punctuation character turns up, nothing else
    for (char c : special) EXPECT_TRUE(std::ispunct(static_cast<unsigned char>(c)));
}

TEST(Utility, DeviceIdentifiersComeFromTheInstallIdentity) {
    engine::testing::TempFolder folder;
    engine::Application app;
    auto identity = std::make_shared<engine::DeviceIdentity>(engine::DataFolder(folder.Path()));
    app.Services().Provide(identity);
    // Desktop builds append "5" so their accounts never collide with a phone's.
    EXPECT_EQ(Utility::GetDeviceId(), identity->UniqueIdentifier() + "5");
    EXPECT_EQ(Utility::GetAndroidID(), identity->AndroidId());
}
