/*
 * Shows the phone pieces in the header and answers its three buttons. Awake wires the buttons;
 * GetPhoneView calls Init with a new total after loading, after a sign-in and after a prize.
 */
#include "client/game/getphone/PhoneUpUI.h"

#include "client/framework/UIReactiveExtensions.h"
#include "client/framework/UIToastPopup.h"
#include "client/game/getphone/GetPhoneView.h"
#include "client/game/getphone/PieceBar.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void PhoneUpUI::Awake() {
    std::weak_ptr<PhoneUpUI> weak = SharedFromThis<PhoneUpUI>();
    // One helper wires all three buttons, with the handler passed as a member pointer. A button
    // the template lacks is skipped, and the others still work.
    auto wire = [&](const std::shared_ptr<engine::Button>& button, void (PhoneUpUI::*handler)()) {
        if (!button) return;
        UIReactiveExtensions::AddButtonClickListenner(
            *button,
            [weak, handler] {
                // shared_ptr has no ->* operator, so the raw pointer is taken for the call; self
                // keeps the object alive until it returns.
                if (auto self = weak.lock()) (self.get()->*handler)();
            },
            *this, GetPhoneView::kClickGuardSeconds);
    };
    wire(exchangeButton, &PhoneUpUI::OnExchangeClicked);
    wire(adressButton, &PhoneUpUI::OnAdressClicked);
    wire(ruleButton, &PhoneUpUI::OnRuleClicked);
}

void PhoneUpUI::Init(int pieces) {
    // Takes the total, not an increase, so repeated calls with the same count are harmless.
    PieceBar::Show(pieces, num.get(), progress.get());
}

void PhoneUpUI::OnExchangeClicked() {
    GetPhoneView::PlayClick();
}

void PhoneUpUI::OnAdressClicked() {
    GetPhoneView::PlayClick();
    UIToastPopup::Show(kNoPiecesToast);
}

void PhoneUpUI::OnRuleClicked() {
    GetPhoneView::PlayClick();
}

void PhoneUpUI::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<PhoneUpUI>("PhoneUpUI")
        .Base<engine::Behaviour>()
        .Field("num", &PhoneUpUI::num)
        .Field("progress", &PhoneUpUI::progress)
        .Field("exchangeButton", &PhoneUpUI::exchangeButton)
        .Field("adressButton", &PhoneUpUI::adressButton)
        .Field("ruleButton", &PhoneUpUI::ruleButton);
}
