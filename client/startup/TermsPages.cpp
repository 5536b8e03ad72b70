#include "client/startup/TermsPages.h"

#include "client/framework/UIToastPopup.h"
#include "client/server/GameConsts.h"
#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "engine/log/Debug.h"
#include "engine/platform/SystemShell.h"

void TermsPages::Open(const char* path) {
    const std::string url = GameConsts::Current().SERVER_URL + path;
    auto* shell = engine::Application::Require("the terms pages").Services().Find<engine::SystemShell>();
    if (!shell) {
        engine::Debug::LogWarning("no system shell to open " + url);
        return;
    }
    if (!shell->OpenURL(url)) {
        // The player tapped a link and must see that nothing will open; the log has the address.
        engine::Debug::LogWarning("the browser did not open " + url);
        UIToastPopup::Show("无法打开浏览器，协议页面未能显示");
    }
}
