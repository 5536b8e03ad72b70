// A reminder with one confirm button: Show(message) opens "Common/UIRemindPopup"; the opener
// may set OnConfirmAction on the page it gets back. Confirm runs the action, then closes the
// popup; clicks within 0.5 s of an accepted one are ignored. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "client/framework/UIBasePage.h"
#include "engine/async/Task.h"

namespace engine {
class Button;
class ComponentRegistry;
class Text;
}  // namespace engine

class UIRemindPopup : public UIBasePage {
public:
    static constexpr const char* kPagePath = "Common/UIRemindPopup";

    std::shared_ptr<engine::Text> MessageLbl;
    std::shared_ptr<engine::Button> ConfirmBtn;
    std::function<void()> OnConfirmAction;

    static engine::Task<std::shared_ptr<UIRemindPopup>> Show(std::string message);

    void OnCreate(const UIArgs& objects) override;

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    void OnConfirm();
};
