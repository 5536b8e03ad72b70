/*
 * Collects small helpers that share no state: most wrap an engine service or hash routine, while
 * the time, number and random-text functions do their own arithmetic. Absent values travel as an
 * empty optional instead of an error.
 */
#include "client/framework/Utility.h"

#include <fmt/format.h>
#include <cctype>
#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>

#include "client/framework/CommonDefine.h"
#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Md5.h"
#include "engine/crypto/SecureRandom.h"
#include "engine/log/Debug.h"
#include "engine/platform/DeviceIdentity.h"

std::string Utility::GetDeviceId() {
    std::string id = engine::Application::Current()->Services().Get<engine::DeviceIdentity>().UniqueIdentifier();
    if (!CommonDefine::IsAndroid) id += "5";
    return id;
}

std::string Utility::GetAndroidID() {
    std::string id = engine::Application::Current()->Services().Get<engine::DeviceIdentity>().AndroidId();
    engine::Debug::Log("[EQ]Android id " + id);
    return id;
}

// The argument's type picks the unit: 1000 as an int is 16 minutes 40 seconds after the epoch, but
// as a 64-bit integer it is one second. Seconds held in a 64-bit variable need a cast to reach
// this overload.
UtcDateTime Utility::UnixTimeStampToDateTime(int seconds) {
    return Epoch + std::chrono::seconds(seconds);
}

UtcDateTime Utility::UnixTimeStampToDateTime(std::int64_t milliseconds) {
    return Epoch + std::chrono::milliseconds(milliseconds);
}

int Utility::DateTimeToUnixTimeStamp(UtcDateTime time) {
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time - Epoch).count();
    return static_cast<int>(seconds);
}

std::string Utility::Base64Encode(std::string_view text) {
    return engine::Base64Encode(text);
}

std::string Utility::Base64Dncode(std::string_view base64) {
    return engine::Base64Decode(base64);
}

// No input gives no hash, whereas an empty string is still hashed.
std::optional<std::string> Utility::GetMd5Hash(const std::optional<std::string>& input) {
    if (!input) return std::nullopt;
    return engine::Md5Hex(*input);
}

std::string Utility::GetMd5Hash(std::string_view input) {
    return engine::Md5Hex(input);
}

std::string Utility::GetNumberWithDot(float number, bool /*showFloatValue*/) {
    float value = number / 100;
    // Wholeness is tested on the undivided amount: 1300 leaves no remainder and prints "13", 1250
    // leaves 50 and prints "12.50".
    if (std::fmod(number, 100.0f) == 0) return fmt::format("{:.0f}", value);
    return fmt::format("{:.2f}", value);
}

// Rounds down, not towards zero: 1.239 becomes 1.23 and -1.231 becomes -1.24.
float Utility::FloorFloatLastTwoPlace(float value) {
    return std::floor(value * 100.0f) / 100.0f;
}

std::optional<std::string> Utility::GetRandomString(int length, bool useNum, bool useLow, bool useUpp, bool useSpe,
                                                    std::string_view custom) {
    // Repeats are kept and weigh the draw: custom "A" with only upper case switched on fills two
    // of 27 places with A.
    std::string alphabet(custom);
    if (useNum) alphabet += "0123456789";
    if (useLow) alphabet += "abcdefghijklmnopqrstuvwxyz";
    if (useUpp) alphabet += "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (useSpe) {
        for (char c = '!'; c <= '~'; ++c) {
            if (!std::isalnum(static_cast<unsigned char>(c))) alphabet += c;
        }
    }
    // Tested before the alphabet, so a zero or negative length returns nothing even when no
    // characters were chosen.
    if (length <= 0) return std::nullopt;
    if (alphabet.empty()) {
        throw std::invalid_argument("GetRandomString: the alphabet is empty");
    }
    // A seed from the system's secure source; the characters then come from a fast
    // generator, as this text is for display and test data, not for secrets.
    std::string seedBytes = engine::SecureRandomBytes(4);
    std::uint32_t seed = 0;
    std::memcpy(&seed, seedBytes.data(), sizeof seed);
    std::mt19937 generator(seed);
    // Both bounds are inclusive, hence the minus one; on an empty alphabet it would wrap around,
    // which the throw above prevents.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string result;
    result.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) result += alphabet[pick(generator)];
    return result;
}
