// "Redeem/WeChatBindingHintView": tells the player that a red packet needs a bound WeChat
// account. Binding is not offered from here: the bind button says so and closes the hint.
// Main thread only.
#pragma once

#include <memory>

#include "client/framework/UIBasePage.h"

namespace engine {
class Button;
class ComponentRegistry;
}  // namespace engine

class WeChatBindingHintView : public UIBasePage {
public:
    static constexpr const char* kPagePath = "Redeem/WeChatBindingHintView";

    std::shared_ptr<engine::Button> _bindingWeChatBtn;
    std::shared_ptr<engine::Button> _closeBtn;

    void OnBindingWeChatBtnClick();
    void OnCloseBtnClick();
    engine::Task<> CallBindWX();

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
};
