// The collect-phone page's header: the phone pieces gathered against the goal of 100 as a
// text and a bar, and the exchange, address and rules buttons. Main thread only.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"

namespace engine {
class Button;
class ComponentRegistry;
class RectTransform;
class Text;
}  // namespace engine

class PhoneUpUI : public engine::Behaviour {
public:
    static constexpr const char* kNoPiecesToast = "手机碎片不足，快去参加活动获得碎片吧";

    std::shared_ptr<engine::Text> num;
    std::shared_ptr<engine::RectTransform> progress;
    std::shared_ptr<engine::Button> exchangeButton;
    std::shared_ptr<engine::Button> adressButton;
    std::shared_ptr<engine::Button> ruleButton;

    void Init(int pieces);
    void OnExchangeClicked();
    void OnAdressClicked();
    void OnRuleClicked();

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
};
