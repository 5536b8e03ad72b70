// The read-only terms popup opened from the home screen: two links to the terms pages in
// the system browser and a close button. Main thread only.
#pragma once

#include <memory>

#include "client/framework/UIBasePage.h"

namespace engine {
class Button;
class ComponentRegistry;
}  // namespace engine

class UIPrivacyPopup2 : public UIBasePage {
public:
    static constexpr const char* kPagePath = "Common/UIPrivacyPopup2";

    std::shared_ptr<engine::Button> privacyButton;
    std::shared_ptr<engine::Button> agreementButton;
    std::shared_ptr<engine::Button> closeButton;

    void OnAgreementClick();
    void OnPrivacyClick();
    void OnCloseClick();

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
};
