// The self-closing one-line toast through which every feature tells the player about
// failures and short confirmations. Show() is fire-and-forget: it records the toast in the
// Application's ToastHistory, writes it to the log, opens the page "Common/UIToastPopup" with
// the message and closes that page 2 seconds (scaled) after it opened. Every call opens its
// own page; a failure to open stays inside the toast's own task as a warning. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "client/framework/UIBasePage.h"
#include "engine/async/Task.h"

namespace engine {
class ComponentRegistry;
class Text;
}  // namespace engine

class UIToastPopup : public UIBasePage {
public:
    static constexpr const char* kPagePath = "Common/UIToastPopup";
    static constexpr double kShowSeconds = 2.0;

    std::shared_ptr<engine::Text> MessageLbl;

    static void Show(std::string message);

    void OnCreate(const UIArgs& objects) override;

    static void RegisterType(engine::ComponentRegistry& registry);

private:
    static engine::Task<> ShowAsync(std::string message);
};
