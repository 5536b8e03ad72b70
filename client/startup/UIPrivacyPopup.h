// The consent popup of the first start: agreeing closes it and stores the consent, which
// the loading page is waiting for; declining only says that consent is needed; the two
// links open the terms pages in the system browser. Main thread only.
#pragma once

#include <memory>

#include "client/framework/UIBasePage.h"

namespace engine {
class Button;
class ComponentRegistry;
}  // namespace engine

class UIPrivacyPopup : public UIBasePage {
public:
    static constexpr const char* kPagePath = "Common/UIPrivacyPopup";
    static constexpr const char* kDeclineMessage = "您需要同意授权，才能继续使用本APP";

    std::shared_ptr<engine::Button> agreeButton;
    std::shared_ptr<engine::Button> disagreeButton;
    std::shared_ptr<engine::Button> termButton;
    std::shared_ptr<engine::Button> privacyButton;

    void OnAgreeClick();
    void OnDisAgreeClick();
    void OnTermClick();
    void OnPrivacyClick();

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
};
