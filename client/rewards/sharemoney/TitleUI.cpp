/*
 * Runs the partner home's top bar: it shows the energy, opens the produce button when the energy
 * allows, and turns presses into server calls or other pages. Awake closes the produce button, and
 * Init, called with an energy value, writes the text and may open it. A press on produce closes
 * the button again, asks the server, and feeds the answer back through Init and the page's
 * RefreshDown.
 */
#include "client/rewards/sharemoney/TitleUI.h"

#include "client/framework/UIManager.h"
#include "client/framework/UIToastPopup.h"
#include "client/game/LocalStorage.h"
#include "client/rewards/sharemoney/CopyPopup.h"
#include "client/rewards/sharemoney/PartnerTexts.h"
#include "client/rewards/sharemoney/SharePages.h"
#include "client/rewards/sharemoney/ShareView.h"
#include "client/server/ServerManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/log/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void TitleUI::Awake() {
    if (corBtn) corBtn->SetInteractable(false);
    // The listeners hold the component weakly, so a button doesn't keep it alive and a press after
    // its end does nothing.
    std::weak_ptr<TitleUI> weak = SharedFromThis<TitleUI>();
    SharePages::OnClick(corBtn, *this, [weak] {
        if (auto self = weak.lock()) self->StartTask(&TitleUI::OnCorpClicked).Forget();
    });
    SharePages::OnClick(helpButton, *this, [weak] {
        if (auto self = weak.lock()) self->OnHelpClicked();
    });
    SharePages::OnClick(closeButton, *this, [weak] {
        if (auto self = weak.lock()) self->OnCloseClicked();
    });
    SharePages::OnClick(codeButton, *this, [weak] {
        if (auto self = weak.lock()) self->StartTask(&TitleUI::OnCodeClicked).Forget();
    });
}

// Opens the produce button but doesn't close it when the energy is too low; Awake and
// OnCorpClicked do the closing, so a new caller that lowers the energy must not count on Init for
// that.
void TitleUI::Init(int cooperation_energy) {
    if (num) num->SetText(PartnerTexts::EnergyText(cooperation_energy));
    if (corBtn && PartnerTexts::CanProduce(cooperation_energy)) corBtn->SetInteractable(true);
}

engine::Task<> TitleUI::OnCorpClicked() {
    SharePages::PlayClick();
    // Closed before the first wait, so a second press can't send another production while this one
    // is on its way.
    if (corBtn) corBtn->SetInteractable(false);
    std::optional<ProductionRespond> reply;
    try {
        reply = co_await ServerManager::MakeProduction();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("production failed: ") + e.what());
    }
    // The title may have ended while the request ran, so this check comes before its fields are
    // touched again.
    if (!reply || IsLifeEnded()) co_return;
    UIToastPopup::Show(kProducedToast);
    // Reopens the button straight away if the energy left is still enough for another production.
    Init(reply->cooperation_info.cooperation_energy);
    if (auto view = shareView.lock()) view->RefreshDown(reply->cooperation_info);
}

void TitleUI::OnHelpClicked() {
    SharePages::PlayClick();
    SharePages::Open(SharePages::kRuleView);
}

void TitleUI::OnCloseClicked() {
    SharePages::PlayClick();
    if (auto view = shareView.lock()) view->Close();
}

engine::Task<> TitleUI::OnCodeClicked() {
    SharePages::PlayClick();
    if (!LocalStorage::IsBindWX()) {
        SharePages::Open(SharePages::kWeChatBindingView);
        co_return;
    }
    auto page = co_await UIManager::Require().OpenUIAsync<CopyPopup>(SharePages::kCodeView);
    // The page is locked after the wait, since it can go while the code page is opening; the code
    // is filled in if both are there.
    auto view = shareView.lock();
    if (page && view) view->InitCodeView(*page);
}

void TitleUI::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<TitleUI>("TitleUI")
        .Base<engine::Behaviour>()
        .Field("corBtn", &TitleUI::corBtn)
        .Field("num", &TitleUI::num)
        .Field("helpButton", &TitleUI::helpButton)
        .Field("closeButton", &TitleUI::closeButton)
        .Field("codeButton", &TitleUI::codeButton);
}
