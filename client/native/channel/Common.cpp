#include "client/native/channel/Common.h"

#include "client/framework/CommonDefine.h"
#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "engine/log/Debug.h"

Common::Common() : m_Platform(CommonDefine::IsAndroid ? Platform::Android : Platform::Desktop) {}

void Common::AddApiError(const std::string& url, const std::string& method, const std::string& body,
                         const std::optional<std::string>& response_body, const std::string& erroMsg,
                         std::int64_t responseCode) {
    (void)method;
    (void)body;
    (void)response_body;
    engine::Debug::Log("AddApiError : " + url + " : " + erroMsg + " code : " + std::to_string(responseCode));
    // NOTE: only the Android message channel has a helper to receive the report (url,
    // method, body, error text and code); this desktop build has none, so the debug line
    // is the whole report.
}

Common* Common::Current() {
    auto* app = engine::Application::Current();
    return app != nullptr ? app->Services().Find<Common>() : nullptr;
}
