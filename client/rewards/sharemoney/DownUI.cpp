/*
 * Shows the partner home's cash and production figures and turns its button presses into page
 * openings. Init writes the server's values into the labels, and InitCash also keeps the amount in
 * `cash` for the withdrawal page. Handlers that must set up the page they open run as coroutines
 * and wait for it; the others open and return. Results come back through callbacks: the mission
 * page's energy goes to ShareView, the withdrawal page's remaining cash to InitCash.
 */
#include "client/rewards/sharemoney/DownUI.h"

#include "client/framework/UIManager.h"
#include "client/rewards/sharemoney/PartnerTexts.h"
#include "client/rewards/sharemoney/SharePages.h"
#include "client/rewards/sharemoney/ShareView.h"
#include "client/rewards/sharemoney/UIAllPartner.h"
#include "client/rewards/sharemoney/UIMission.h"
#include "client/rewards/sharemoney/UIWithdraw.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void DownUI::Awake() {
    // The handlers lock this pointer at each click, so the buttons' listeners do not own the
    // section.
    std::weak_ptr<DownUI> weak = SharedFromThis<DownUI>();
    SharePages::OnClick(profitButton, *this, [weak] {
        if (auto self = weak.lock()) self->OnProfitClicked();
    });
    SharePages::OnClick(cooperationButton, *this, [weak] {
        if (auto self = weak.lock()) self->OnCooperationClicked();
    });
    SharePages::OnClick(recruitButton, *this, [weak] {
        // A click callback cannot wait, so the coroutine is started on the section and its task
        // let go.
        if (auto self = weak.lock()) self->StartTask(&DownUI::OnrRecruitClicked).Forget();
    });
    SharePages::OnClick(invitationButton, *this, [weak] {
        if (auto self = weak.lock()) self->OnInvitationClicked();
    });
    SharePages::OnClick(allButton, *this, [weak] {
        if (auto self = weak.lock()) self->StartTask(&DownUI::OnAllClicked).Forget();
    });
    SharePages::OnClick(withdrawButton, *this, [weak] {
        if (auto self = weak.lock()) self->StartTask(&DownUI::OnWithdrawClicked).Forget();
    });
}

void DownUI::Init(const PartnerInfoRespond& inforData) {
    const auto& production = inforData.production_info;
    if (rewardCash) rewardCash->SetText(PartnerTexts::YuanText(production.production_reward_cash));
    if (count) count->SetText(std::to_string(production.need_count));
    if (level) level->SetText(PartnerTexts::LevelText(inforData.cooperation_level));
    if (progress) {
        // With total_count 10 and need_count 4, six tenths are done: 0.6 × 603 gives a width of
        // 361.8.
        progress->SetSizeDelta({PartnerTexts::ProgressWidth(production.total_count, production.need_count),
                                PartnerTexts::kProgressHeight});
    }
    InitCash(inforData.cooperation_cash);
}

// Runs from Init and again after a withdrawal. The stored amount and the label change together, so
// the next withdrawal page starts from the amount shown here.
void DownUI::InitCash(float cooperation_cash) {
    cash = cooperation_cash;
    if (cashText) cashText->SetText(PartnerTexts::CashText(cash));
}

void DownUI::OnProfitClicked() {
    SharePages::PlayClick();
    SharePages::Open(SharePages::kAnalyseView);
}

void DownUI::OnCooperationClicked() {
    SharePages::PlayClick();
    SharePages::Open(SharePages::kPartnerRecordView);
}

engine::Task<> DownUI::OnrRecruitClicked() {
    SharePages::PlayClick();
    auto page = co_await UIManager::Require().OpenUIAsync<UIMission>(SharePages::kMissionView);
    if (!page) co_return;
    std::weak_ptr<ShareView> view = shareView;
    // The callback carries the home's weak pointer and not this section; if the home has gone by
    // the time a mission is done, the energy is dropped.
    page->DoneMission = [view](const MissionRespond& reply) {
        if (auto home = view.lock()) home->RefreshTitle(reply.cooperation_energy);
    };
}

void DownUI::OnInvitationClicked() {
    SharePages::PlayClick();
    SharePages::SendInvitePicture();
}

engine::Task<> DownUI::OnAllClicked() {
    SharePages::PlayClick();
    auto page = co_await UIManager::Require().OpenUIAsync<UIAllPartner>(SharePages::kAllPartnerView);
    // Locked only after the wait, so this handler does not keep a home alive that goes away while
    // the page loads.
    auto view = shareView.lock();
    if (page && view) view->InitAllParent(*page);
}

engine::Task<> DownUI::OnWithdrawClicked() {
    SharePages::PlayClick();
    auto page = co_await UIManager::Require().OpenUIAsync<UIWithdraw>(SharePages::kWithdrawView);
    if (!page) co_return;
    // `cash` is read once the page is open, so a change made during the wait is included.
    page->Init(cash);
    std::weak_ptr<DownUI> weak = SharedFromThis<DownUI>();
    // If 1.5 yuan was shown and the page reports 1.2 left, the home then shows "1.2 元".
    page->WithdrawDone = [weak](float left) {
        if (auto self = weak.lock()) self->InitCash(left);
    };
}

// `shareView` and `cash` are not registered: ShareView::Awake sets the first and InitCash the
// second.
void DownUI::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<DownUI>("DownUI")
        .Base<engine::Behaviour>()
        .Field("cashText", &DownUI::cashText)
        .Field("count", &DownUI::count)
        .Field("level", &DownUI::level)
        .Field("rewardCash", &DownUI::rewardCash)
        .Field("progress", &DownUI::progress)
        .Field("profitButton", &DownUI::profitButton)
        .Field("cooperationButton", &DownUI::cooperationButton)
        .Field("recruitButton", &DownUI::recruitButton)
        .Field("invitationButton", &DownUI::invitationButton)
        .Field("allButton", &DownUI::allButton)
        .Field("withdrawButton", &DownUI::withdrawButton);
}
