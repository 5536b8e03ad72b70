/*
 * Builds the milestone rows from the server's answer and collects rewards for them. OnCreate
 * starts two requests: the profile gives _totalMilk, the milestones give the rows. Whichever
 * arrives last, the rows end up with the total, because both loads finish through RefreshItems
 * when they succeed. A tap on a row's collect button comes back here as OnGetReward, which asks
 * the server by milestone id.
 */
#include "client/game/treeage/UITreeAge.h"

#include <exception>

#include "client/framework/UIReactiveExtensions.h"
#include "client/framework/UIToastPopup.h"
#include "client/game/AudioManager.h"
#include "client/game/treeage/TreeAgeItem.h"
#include "client/server/ServerManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/ui/Button.h"

namespace {

constexpr const char* kMilestonesFailedToast = "连接服务器失败，请检查网络后再试";
constexpr const char* kCollectedToast = "奖励领取成功";
constexpr float kButtonGuardSeconds = 0.5f;

}  // namespace

void UITreeAge::Awake() {
    UIBasePage::Awake();
    // Hidden before rows are made from it, so that the template does not show as an empty row.
    if (itemTemplate) itemTemplate->SetActive(false);
    if (closeButton) {
        std::weak_ptr<UITreeAge> weak = SharedFromThis<UITreeAge>();
        UIReactiveExtensions::AddButtonClickListenner(
            *closeButton,
            [weak] {
                if (auto self = weak.lock()) self->OnCloseClicked();
            },
            *this, kButtonGuardSeconds);
    }
}

void UITreeAge::OnCreate(const UIArgs& objects) {
    UIBasePage::OnCreate(objects);
    // Both start together and may finish in either order; each refreshes the rows it can.
    StartTask(&UITreeAge::LoadProfile).Forget();
    StartTask(&UITreeAge::LoadMilestones).Forget();
    RefreshItems();
}

// Without a profile _totalMilk keeps its value, 0 on a new page, and the milestones can still be
// listed.
engine::Task<> UITreeAge::LoadProfile() {
    try {
        auto info = co_await ServerManager::GetUserInfo();
        if (!info) {
            engine::Debug::LogWarning("milk milestones: the profile was refused; the bars show no milk");
            co_return;
        }
        _totalMilk = info->total_milk;
    } catch (const std::exception& error) {
        engine::Debug::LogWarning(std::string("milk milestones: the profile did not arrive: ") + error.what());
        co_return;
    }
    // The milestones may have arrived first: show them the total now.
    if (!IsDestroyed()) RefreshItems();
}

engine::Task<> UITreeAge::LoadMilestones() {
    // A failed request and a refused one both leave this empty, so they end in the same toast.
    std::optional<TreeAgeRewardInfoResponse> milestones;
    try {
        milestones = co_await ServerManager::TreeAgeRewardInfoPost();
    } catch (const std::exception& error) {
        engine::Debug::LogWarning(std::string("milk milestones did not arrive: ") + error.what());
    }
    // The page may have closed during the wait; then it shows no toast and builds no rows.
    if (IsLifeEnded()) co_return;
    if (!milestones) {
        UIToastPopup::Show(kMilestonesFailedToast);
        co_return;
    }
    // Removing the old rows first makes another load replace the list rather than double it.
    ClearItems();
    if (!itemTemplate || !listContent) {
        engine::Debug::LogError("milk milestones: the page has no row template or list");
        co_return;
    }
    for (const auto& milestone : milestones->items) {
        auto row = engine::Instantiate(*itemTemplate, &listContent->GetGameObject());
        row->SetName("item" + std::to_string(milestone.id));
        row->SetActive(true);
        auto* item = row->GetComponent<TreeAgeItem>();
        if (!item) continue;
        auto shared = item->SharedFromThis<TreeAgeItem>();
        // A tap on the row reaches the page through this pointer; without it no collection would
        // be sent.
        shared->uiTreeAge = SharedFromThis<UITreeAge>();
        shared->initUI(milestone.id, milestone.milk, milestone.reward_cash_text, milestone.reward_cash,
                       milestone.status);
        itemList.push_back(std::move(shared));
    }
    RefreshItems();
}

void UITreeAge::ClearItems() {
    for (auto& item : itemList) engine::Destroy(&item->GetGameObject());
    itemList.clear();
}

// Handing a row its own status again keeps a packet that is already shown as collected; the new
// total changes only the bar and its figures.
void UITreeAge::RefreshItems() {
    for (auto& item : itemList) {
        item->treeAge = _totalMilk;
        item->updateProgressBar();
        item->updateButtonStatus(item->ButtonStatus());
    }
}

// The amount is not used, as the request names only the milestone. After the wait no member of the
// page is touched, so there is no check that the page still lives. An empty or failed answer shows
// no toast and does not set the row back.
engine::Task<> UITreeAge::OnGetReward(int id, int /*cash*/) {
    std::optional<TreeAgeRewardDrawResponse> reply;
    try {
        reply = co_await ServerManager::TreeAgeRewardDrawPost(id);
    } catch (const std::exception& error) {
        engine::Debug::LogWarning(std::string("milk milestone ") + std::to_string(id) +
                                  " was not collected: " + error.what());
    }
    if (reply) UIToastPopup::Show(kCollectedToast);
}

void UITreeAge::OnCloseClicked() {
    if (auto* audio = AudioManager::Instance()) audio->PlaySound("Game/Audios/sound_click.mp3");
    Close();
}

void UITreeAge::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UITreeAge>("UITreeAge")
        .Base<UIBasePage>()
        .Field("itemTemplate", &UITreeAge::itemTemplate)
        .Field("listContent", &UITreeAge::listContent)
        .Field("closeButton", &UITreeAge::closeButton);
}
