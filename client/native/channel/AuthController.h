// The native channel's auth module (module 2): WeChat authorisation and sharing to a WeChat
// chat. Every call is one channel message {"module_name": 2, "module_call_method_data":
// {"method_name", "method_params0", ...}}. Only an Android build with the channel helper can
// deliver it; elsewhere nothing is sent and the call says so, so that a page can tell the
// player instead of showing nothing. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/json/Json.h"

class AuthController {
public:
    enum class Platform { Android, Desktop };
    static constexpr int kModuleAuth = 2;

    // Notes the platform it runs on.
    AuthController();
    explicit AuthController(Platform platform) : m_Platform(platform) {}

    // Asks the helper to share the picture file at `path` to a WeChat chat. Nothing is sent
    // for an empty path. True when the message reached a helper.
    bool ShareImageToWxSession(const std::string& path);
    // The same for a text.
    bool ShareTextToWxSession(const std::string& text);

    // The channel message of one call of this module, in compact form.
    static std::string BuildMessage(const std::string& methodName, const std::vector<engine::Json>& params);

    Platform platform() const { return m_Platform; }

private:
    bool Send(const std::string& message);

    Platform m_Platform;
};
