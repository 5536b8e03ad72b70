/*
 * Wires the four buttons in Awake: agreeing closes the popup and stores the consent flag,
 * declining shows a toast and leaves both alone, and the two links go through TermsPages::Open.
 */
#include "client/startup/UIPrivacyPopup.h"

#include "client/framework/UIToastPopup.h"
#include "client/game/LocalProperty.h"
#include "client/game/LocalStorage.h"
#include "client/startup/TermsPages.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"

void UIPrivacyPopup::Awake() {
    TermsPages::BindClick(agreeButton, *this, &UIPrivacyPopup::OnAgreeClick);
    TermsPages::BindClick(disagreeButton, *this, &UIPrivacyPopup::OnDisAgreeClick);
    TermsPages::BindClick(termButton, *this, &UIPrivacyPopup::OnTermClick);
    TermsPages::BindClick(privacyButton, *this, &UIPrivacyPopup::OnPrivacyClick);
}

void UIPrivacyPopup::OnAgreeClick() {
    // Held: the consent starts the loading sequence, which may open pages over this one.
    auto self = SharedFromThis<UIPrivacyPopup>();
    // Closing comes before storing the consent, so the popup has already been told to close when
    // the new value lets the loading page go on.
    Close();
    LocalStorage::IsPrivacyAgree().SetValue(true);
}

void UIPrivacyPopup::OnDisAgreeClick() {
    UIToastPopup::Show(kDeclineMessage);
}

void UIPrivacyPopup::OnTermClick() {
    TermsPages::Open(TermsPages::kUserAgreementPath);
}

void UIPrivacyPopup::OnPrivacyClick() {
    TermsPages::Open(TermsPages::kPrivacyPolicyPath);
}

void UIPrivacyPopup::RegisterType(engine::ComponentRegistry& registry) {
    // The quoted names are independent of the member pointers: renaming a member does not change
    // the name it is registered under.
    registry.Register<UIPrivacyPopup>("UIPrivacyPopup")
        .Base<UIBasePage>()
        .Field("agreeButton", &UIPrivacyPopup::agreeButton)
        .Field("disagreeButton", &UIPrivacyPopup::disagreeButton)
        .Field("termButton", &UIPrivacyPopup::termButton)
        .Field("privacyButton", &UIPrivacyPopup::privacyButton);
}
