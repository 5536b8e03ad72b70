// The prompt "ShareMoney/Prefab/WeChatBindingView": sharing and withdrawals need a bound
// WeChat account first. Binding runs through the native channel's WeChat authorisation, which
// only a phone has; the bind button says so off the device. Main thread only.
#pragma once

#include <memory>

#include "client/rewards/sharemoney/ClosablePage.h"

class UIWeChatBinding : public ClosablePage {
public:
    static constexpr const char* kBindOnPhone = "请在手机上打开游戏完成微信绑定";

    std::shared_ptr<engine::Button> bindButton;

    void OnBindClicked();

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
};
