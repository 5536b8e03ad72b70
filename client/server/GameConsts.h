// The deployment settings of the server session: the game server's base URL, the time
// service's URL and the two keys shared with the server. They are read from a settings file
// at start-up, never compiled in, and live in the current Application's service registry.
// Immutable once loaded; safe to read from any thread that holds a copy.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {
struct HttpClientOptions;
}

// A settings file that is missing, unreadable, not JSON, or lacks a member. The message
// names the file and the member.
class GameConstsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class GameConsts {
public:
    std::string SERVER_URL;       // endpoint paths are appended by plain concatenation
    std::string SERVER_TIME_URL;  // the full URL of the time service
    std::string SIGN_KEY;         // signing salt, shared with the server
    std::string AES_KEY;          // 32 bytes: the AES-256 key, shared with the server
    std::string CA_FILE;          // optional: a CA bundle that verifies the server
    // Optional, desktop only: when above 0, every interstitial and rewarded video is a visible
    // test ad that counts down this many seconds and can be closed early. 0 (the default)
    // completes ads at once, as scripts and tests expect.
    int TEST_AD_SECONDS = 0;
    static constexpr int kMaxTestAdSeconds = 120;

    // Parses the settings text; `source` names it in error messages.
    static GameConsts Parse(std::string_view text, const std::string& source);
    static GameConsts LoadFile(const std::filesystem::path& file);

    // The HTTP client's options these settings ask for: the CA bundle, when one is given.
    engine::HttpClientOptions HttpOptions() const;

    // Makes these the settings of the current Application.
    static void Install(GameConsts consts);
    // The current Application's settings; throws GameConstsError when none were installed.
    static const GameConsts& Current();
    // The current Application's settings, or null when none were installed.
    static const GameConsts* Find();
};
