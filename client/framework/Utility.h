// The framework's static toolbox: device identifiers, Unix-time conversions, Base64 and MD5
// text helpers, money text and a random-text generator. Stateless. The identifier
// functions read the current Application's device identity and run on the main thread;
// everything else may be called from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A UTC point in time with microsecond resolution.
using UtcDateTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;

class Utility {
public:
    static constexpr UtcDateTime Epoch{};  // 1970-01-01 00:00:00 UTC

    // The login identity: the engine's unique device identifier, with "5" appended on every
    // platform but Android so that desktop installs never collide with phone accounts.
    static std::string GetDeviceId();
    // The platform's "android_id".
    static std::string GetAndroidID();

    static UtcDateTime UnixTimeStampToDateTime(int seconds);
    static UtcDateTime UnixTimeStampToDateTime(std::int64_t milliseconds);
    // Whole seconds from the epoch, the fraction cut off (towards zero).
    static int DateTimeToUnixTimeStamp(UtcDateTime time);

    static std::string Base64Encode(std::string_view text);
    // Throws engine::Base64DecodeError for text that is not Base64.
    static std::string Base64Dncode(std::string_view base64);

    static std::optional<std::string> GetMd5Hash(const std::optional<std::string>& input);
    static std::string GetMd5Hash(std::string_view input);

    // An amount in hundredths as money text: 150 gives "1.50", 200 gives "2", 5 gives
    // "0.05". `showFloatValue` has no effect; callers pass it for symmetry with the UI.
    static std::string GetNumberWithDot(float number, bool showFloatValue);
    static float FloorFloatLastTwoPlace(float value);

    // `length` characters drawn uniformly from `custom` followed by the chosen character
    // classes. A length of 0 gives nothing; an empty alphabet with a positive length throws
    // std::invalid_argument.
    static std::optional<std::string> GetRandomString(int length, bool useNum = true, bool useLow = true,
                                                      bool useUpp = true, bool useSpe = false,
                                                      std::string_view custom = {});
};
