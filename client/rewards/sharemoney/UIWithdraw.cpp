/*
 * Shows the cooperation cash and sends the player's withdrawal to the server. The opener calls
 * Init with the amount, and cash keeps the value last shown, which the minimum check reads on a
 * press. OnWithdrawClicked sends one request at a time and turns the answer's code into a toast,
 * the binding prompt or a new balance, which also goes back through WithdrawDone.
 */
#include "client/rewards/sharemoney/UIWithdraw.h"

#include "client/framework/UIToastPopup.h"
#include "client/framework/Utility.h"
#include "client/rewards/sharemoney/PartnerTexts.h"
#include "client/rewards/sharemoney/SharePages.h"
#include "client/server/ServerManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/log/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void UIWithdraw::Awake() {
    std::weak_ptr<UIWithdraw> weak = SharedFromThis<UIWithdraw>();
    SharePages::OnClick(backButton, *this, [weak] {
        if (auto self = weak.lock()) self->OnBackClicked();
    });
    SharePages::OnClick(withdrawBtn, *this, [weak] {
        if (auto self = weak.lock()) self->StartTask(&UIWithdraw::OnWithdrawClicked).Forget();
    });
    SharePages::OnClick(recordsButton, *this, [weak] {
        if (auto self = weak.lock()) self->OnRecordsClicked();
    });
}

void UIWithdraw::Init(float value) {
    ShowCash(value);
}

// Sets the value and its text together, so the amount checked on a press is the amount the player
// sees.
void UIWithdraw::ShowCash(float yuan) {
    cash = yuan;
    if (cashText) cashText->SetText(PartnerTexts::YuanText(cash));
}

void UIWithdraw::OnBackClicked() {
    SharePages::PlayClick();
    Close();
}

void UIWithdraw::OnRecordsClicked() {
    SharePages::PlayClick();
    SharePages::Open(SharePages::kMoneyRecordView);
}

engine::Task<> UIWithdraw::OnWithdrawClicked() {
    SharePages::PlayClick();
    // Tested against the local value before m_Sending is touched, so a refusal here leaves no
    // request marked as running.
    if (PartnerTexts::BelowMinimumWithdraw(cash)) {
        UIToastPopup::Show("金额不足");
        co_return;
    }
    // One withdrawal in flight: the server pays out once a day, a second press would only
    // be refused.
    if (m_Sending) co_return;
    // Set before the first wait, so a press that arrives during the request finds it.
    m_Sending = true;
    std::optional<ServerResponse<WithdrawRespond>> reply;
    try {
        reply = co_await ServerManager::Withdraw(Utility::GetAndroidID());
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("withdrawal failed: ") + e.what());
    }
    // Cleared after success and failure alike, because the catch doesn't return; a failed request
    // can be tried again.
    m_Sending = false;
    if (!reply) co_return;
    const auto reaction = PartnerTexts::WithdrawReaction(reply->code);
    using Kind = PartnerTexts::Reaction::Kind;
    switch (reaction.kind) {
        case Kind::Success: {
            UIToastPopup::Show(reaction.toast);
            // An answer without data shows 0. ShowCash also stores the amount, so the callback
            // below gets the new balance and not the old one.
            ShowCash(reply->data ? reply->data->cooperation_cash : 0.0f);
            // Called through a copy, so the callback may replace or clear WithdrawDone while it
            // runs.
            auto done = WithdrawDone;
            if (done) done(cash);
            break;
        }
        case Kind::OpenBinding:
            SharePages::Open(SharePages::kWeChatBindingView);
            break;
        case Kind::Toast:
        case Kind::Nothing:
            UIToastPopup::Show(reaction.toast);
            break;
    }
}

void UIWithdraw::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UIWithdraw>("UIWithdraw")
        .Base<UIBasePage>()
        .Field("withdrawBtn", &UIWithdraw::withdrawBtn)
        .Field("backButton", &UIWithdraw::backButton)
        .Field("recordsButton", &UIWithdraw::recordsButton)
        .Field("cashText", &UIWithdraw::cashText);
}
