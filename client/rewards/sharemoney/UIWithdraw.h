// The cooperation-cash withdrawal "ShareMoney/Prefab/Withdraw": shows the cash handed over by
// the partner home (Init), refuses below 0.3 yuan without asking the server, and otherwise
// answers the server's code (success reports the cash left through WithdrawDone; 20201
// opens the WeChat binding prompt; the refusals toast). Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "client/framework/UIBasePage.h"
#include "engine/async/Task.h"

namespace engine {
class Button;
class ComponentRegistry;
class Text;
}  // namespace engine

class UIWithdraw : public UIBasePage {
public:
    std::shared_ptr<engine::Button> withdrawBtn;
    std::shared_ptr<engine::Button> backButton;
    std::shared_ptr<engine::Button> recordsButton;
    std::shared_ptr<engine::Text> cashText;
    // Set by the opener; runs with the cash left after a withdrawal.
    std::function<void(float)> WithdrawDone;
    float cash = 0;

    void Init(float cash);

    void OnBackClicked();
    engine::Task<> OnWithdrawClicked();
    void OnRecordsClicked();

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    void ShowCash(float yuan);

    bool m_Sending = false;
};
