/*
 * Wires three buttons in Awake, two that open a terms page through TermsPages::Open and one that
 * closes the popup; unlike UIPrivacyPopup it neither reads nor stores the consent.
 */
#include "client/startup/UIPrivacyPopup2.h"

#include "client/startup/TermsPages.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"

void UIPrivacyPopup2::Awake() {
    TermsPages::BindClick(privacyButton, *this, &UIPrivacyPopup2::OnPrivacyClick);
    TermsPages::BindClick(agreementButton, *this, &UIPrivacyPopup2::OnAgreementClick);
    TermsPages::BindClick(closeButton, *this, &UIPrivacyPopup2::OnCloseClick);
}

void UIPrivacyPopup2::OnAgreementClick() {
    TermsPages::Open(TermsPages::kUserAgreementPath);
}

void UIPrivacyPopup2::OnPrivacyClick() {
    TermsPages::Open(TermsPages::kPrivacyPolicyPath);
}

void UIPrivacyPopup2::OnCloseClick() {
    Close();
}

void UIPrivacyPopup2::RegisterType(engine::ComponentRegistry& registry) {
    // A button added to the class needs an entry here and a BindClick call in Awake.
    registry.Register<UIPrivacyPopup2>("UIPrivacyPopup2")
        .Base<UIBasePage>()
        .Field("privacyButton", &UIPrivacyPopup2::privacyButton)
        .Field("agreementButton", &UIPrivacyPopup2::agreementButton)
        .Field("closeButton", &UIPrivacyPopup2::closeButton);
}
