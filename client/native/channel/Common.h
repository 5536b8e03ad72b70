// The native channel's tools module (module 3). This build holds its failed-request report,
// which on every platform writes a debug line first; only an Android build with the channel
// helper present sends the report on, so off Android nothing leaves the process.
// The channel SDK registers its tools module in the current Application's services, where
// CorvanWebRequest finds it. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class Common {
public:
    enum class Platform { Android, Desktop };

    // Notes the platform it runs on, once.
    Common();
    explicit Common(Platform platform) : m_Platform(platform) {}

    // Reports a failed HTTP call. The response body is accepted for callers' convenience
    // but is never sent: it may hold personal data.
    void AddApiError(const std::string& url, const std::string& method, const std::string& body,
                     const std::optional<std::string>& response_body, const std::string& erroMsg,
                     std::int64_t responseCode);

    Platform platform() const { return m_Platform; }

    // The current Application's tools module, or null when no channel SDK registered one.
    static Common* Current();

private:
    Platform m_Platform;
};
