// The invite-code entry "ShareMoney/Prefab/InputView": confirm sends the code and answers the
// server's code (success toasts, calls InviteAction and closes; 20201 opens the WeChat
// binding prompt; the refusals toast). An opener that does not see this type (the home
// screen) may hand InviteAction over as the open argument [std::function<void()>] instead.
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "client/rewards/sharemoney/ClosablePage.h"
#include "engine/async/Task.h"

namespace engine {
class InputField;
}  // namespace engine

class InputPopup : public ClosablePage {
public:
    static constexpr const char* kEmptyToast = "不能为空";

    std::shared_ptr<engine::InputField> input;
    std::shared_ptr<engine::Button> confirmButton;
    // Set by the opener; runs once the invitation is accepted.
    std::function<void()> InviteAction;

    void OnCreate(const UIArgs& objects) override;
    engine::Task<> OnConfirmClicked();

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    bool m_Sending = false;
};
