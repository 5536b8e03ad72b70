/*
 * Logs a toast and stores it in the history, stamped with the frame count and the time since
 * startup.
 */
#include "client/rewards/UIToastPopup.h"

#include "client/rewards/ToastHistory.h"
#include "engine/core/Application.h"
#include "engine/log/Debug.h"

void UIToastPopup::Show(std::string message) {
    auto& app = engine::Application::Require("UIToastPopup::Show");
    // Logged first, because the message is moved into the history entry below.
    engine::Debug::Log("toast: " + message);
    ToastHistory::Current().Add(
        {std::move(message), app.Frame().frameCount, app.RealtimeSinceStartup()});
}
