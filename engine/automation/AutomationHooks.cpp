/*
 * Stamps each toast with the current application's frame count and unscaled time, leaving both
 * zero when no application is current.
 */
#include "engine/automation/AutomationHooks.h"

#include "engine/core/Application.h"

namespace engine {

void AutomationHooks::RecordToast(std::string text) {
    Toast toast{std::move(text)};
    if (Application* app = Application::Current()) {
        toast.frame = app->Frame().frameCount;
        toast.time = app->Frame().unscaledTime;
    }
    m_Toasts.push_back(std::move(toast));
}

}  // namespace engine
