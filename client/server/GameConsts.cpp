/*
 * Loads the deployment settings from JSON text and publishes them through the current Application.
 * LoadFile reads the bytes and hands them to Parse, which fills a local record and returns it only
 * after each check has passed, so a bad file never yields half-filled settings. Install moves the
 * finished record into the service registry, from where Find and Current read it; it has to run
 * before Current is used. Failed checks surface as GameConstsError, with the source name in front.
 */
#include "client/server/GameConsts.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "engine/json/Json.h"
#include "engine/net/HttpClient.h"

namespace {

// An empty string is refused just like a missing member or a wrong type, so callers need no
// emptiness check of their own.
std::string RequireString(const engine::Json& settings, const char* member, const std::string& source) {
    auto it = settings.find(member);
    if (it == settings.end()) {
        throw GameConstsError(source + ": missing member \"" + member + "\"");
    }
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
        throw GameConstsError(source + ": member \"" + member + "\" must be a non-empty string");
    }
    return it->get<std::string>();
}

}  // namespace

GameConsts GameConsts::Parse(std::string_view text, const std::string& source) {
    engine::Json settings;
    try {
        settings = engine::ParseJson(text);
    } catch (const engine::JsonParseError& error) {
        throw GameConstsError(source + ": not a JSON object: " + error.what());
    }
    if (!settings.is_object()) throw GameConstsError(source + ": not a JSON object");

    GameConsts consts;
    consts.SERVER_URL = RequireString(settings, "SERVER_URL", source);
    consts.SERVER_TIME_URL = RequireString(settings, "SERVER_TIME_URL", source);
    consts.SIGN_KEY = RequireString(settings, "SIGN_KEY", source);
    consts.AES_KEY = RequireString(settings, "AES_KEY", source);
    // size() counts bytes, not characters: 32 ASCII characters pass, while a key with multi-byte
    // UTF-8 characters reaches 32 sooner.
    if (consts.AES_KEY.size() != 32) {
        throw GameConstsError(source + ": member \"AES_KEY\" must be 32 bytes long (AES-256)");
    }
    // Leaving the member out is fine, but once present it must be a non-empty string like the
    // required ones.
    if (settings.contains("CA_FILE")) consts.CA_FILE = RequireString(settings, "CA_FILE", source);
    if (settings.contains("TEST_AD_SECONDS")) {
        const engine::Json& seconds = settings["TEST_AD_SECONDS"];
        // The type test comes first, so 1.5 or "5" is refused before any conversion. The range is
        // checked as long long, before the narrowing to int below: 0 and 120 pass, -1 and 121
        // throw.
        if (!seconds.is_number_integer() || seconds.get<long long>() < 0 ||
            seconds.get<long long>() > kMaxTestAdSeconds) {
            throw GameConstsError(source + ": member \"TEST_AD_SECONDS\" must be a whole number from 0 to " +
                                  std::to_string(kMaxTestAdSeconds));
        }
        consts.TEST_AD_SECONDS = seconds.get<int>();
    }
    return consts;
}

GameConsts GameConsts::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw GameConstsError(file.string() + ": cannot read the deployment settings file");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

engine::HttpClientOptions GameConsts::HttpOptions() const {
    engine::HttpClientOptions options;
    options.caFile = CA_FILE;
    return options;
}

// Needs a current Application, since the registry belongs to it; settings are not carried over to
// another one.
void GameConsts::Install(GameConsts consts) {
    engine::Application::Current()->Services().Provide<GameConsts>(std::make_shared<GameConsts>(std::move(consts)));
}

const GameConsts* GameConsts::Find() {
    auto* app = engine::Application::Current();
    return app != nullptr ? app->Services().Find<GameConsts>() : nullptr;
}

// The reference points into the object held by the registry, so it must not outlive that
// registration.
const GameConsts& GameConsts::Current() {
    auto* app = engine::Application::Current();
    GameConsts* consts = app != nullptr ? app->Services().Find<GameConsts>() : nullptr;
    if (consts == nullptr) {
        throw GameConstsError("no deployment settings are loaded (GameConsts::Install was not called)");
    }
    return *consts;
}
