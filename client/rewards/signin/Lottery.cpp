/*
 * Runs the sign-in prize wheel, from loading its cells to handing out the prize. Showing the
 * object triggers OnEnable, which resets the cells and loads the prizes; the spin button opens
 * once they are in. Spin asks the server for the result first, and LotteryAni then moves a light
 * around the cells before it shows the reward, hides the wheel and tells the parent page. The id
 * that a spin sends must be set before the object is shown, with -1 meaning none.
 */
#include "client/rewards/signin/Lottery.h"

#include "client/framework/UIReactiveExtensions.h"
#include "client/framework/UIToastPopup.h"
#include "client/game/RedeemController.h"
#include "client/rewards/signin/LotteryItemButton.h"
#include "client/rewards/signin/RedPackText.h"
#include "client/rewards/signin/UISignInRedPack.h"
#include "client/server/ServerManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/async/Awaitables.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/ui/Button.h"

namespace {

// Reward kinds in the spin's answer that LotteryAni announces; another value ends the wheel
// without a popup or toast.
constexpr int kRewardCash = 1;
constexpr int kRewardFruit = 2;
constexpr int kRewardWithdrawChance = 5;

}  // namespace

void Lottery::Awake() {
    std::weak_ptr<Lottery> weak = SharedFromThis<Lottery>();
    if (SpinBtn) {
        UIReactiveExtensions::AddButtonClickListenner(
            *SpinBtn,
            [weak] {
                if (auto self = weak.lock()) self->StartTask(&Lottery::Spin).Forget();
            },
            *this, UISignInRedPack::kClickGuardSeconds);
    }
    if (CloseBtn) {
        UIReactiveExtensions::AddButtonClickListenner(
            *CloseBtn,
            [weak] {
                if (auto self = weak.lock()) self->OnClosedButton();
            },
            *this, UISignInRedPack::kClickGuardSeconds);
    }
}

// Runs at each showing, unlike Awake, and so undoes what the last spin left: the hidden close
// button and any lit cell.
void Lottery::OnEnable() {
    if (CloseBtn) CloseBtn->GetGameObject().SetActive(true);
    for (auto& cell : ItemImg) {
        if (cell) cell->SetSelected(false);
    }
    StartTask(&Lottery::LoadRewards).Forget();
}

// Can be null when no parent carries the page, so callers check it.
UISignInRedPack* Lottery::Page() const {
    return GetGameObject().GetComponentInParent<UISignInRedPack>();
}

engine::Task<> Lottery::LoadRewards() {
    if (id == -1) {
        UIToastPopup::Show(kNetworkToast);
        co_return;
    }
    // Closed while the prizes load, so no spin can start on cells that are still unfilled.
    if (SpinBtn) SpinBtn->SetInteractable(false);
    std::optional<ClockInWheelInfo> info;
    try {
        info = co_await ServerManager::GetClockInWheelInfo();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("clock-in wheel prizes could not be fetched: ") + e.what());
    }
    if (IsDestroyed()) co_return;
    // The loop below reads one prize per cell by index, so the counts must match: eight cells with
    // seven prizes would read past the end. A failed request comes here too, and in both cases the
    // spin button stays closed.
    if (!info || info->items.size() != ItemImg.size()) {
        UIToastPopup::Show(kNetworkToast);
        co_return;
    }
    for (size_t i = 0; i < ItemImg.size(); ++i) {
        if (ItemImg[i]) ItemImg[i]->updateContent(info->items[i].id, info->items[i].title, info->items[i].reward_text);
    }
    if (SpinBtn) SpinBtn->SetInteractable(true);
}

// Ends in one of three ways: a thrown error closes the wheel, an empty answer reopens the button,
// and a result plays the animation.
engine::Task<> Lottery::Spin() {
    // NOTE: the button is held from the press, so that a second press while the first spin
    // is on its way cannot send a second spin.
    if (SpinBtn) SpinBtn->SetInteractable(false);
    std::optional<ClockInWheelSpinInfo> info;
    try {
        info = co_await ServerManager::PostClockInWheelSpin(id);
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("clock-in wheel spin failed: ") + e.what());
        UIToastPopup::Show(kNetworkToast);
        Close();
        co_return;
    }
    if (IsDestroyed()) co_return;
    if (!info) {
        // Refused by the server: the wheel stays open for another try.
        if (SpinBtn) SpinBtn->SetInteractable(true);
        co_return;
    }
    co_await LotteryAni(info->reward_type, info->reward, info->reward_id);
}

// Each step costs kStepCost, so the light makes as many steps as kStepBudget pays for, rounded up,
// plus position. To stop on the prize, that base count must be one more than a multiple of the
// cell count. If it were 17 on 8 cells, position 3 would give 20 steps, and the last one lights
// index 19 % 8 = 3. Check this whenever the constants or the number of cells change.
engine::Task<> Lottery::LotteryAni(int rewardType, int reward, int rewardId) {
    // Keeps the component alive through the delays below, while the token ties those delays to the
    // object's destruction.
    auto self = SharedFromThis<Lottery>();
    auto token = DestroyCancellationToken();
    if (SpinBtn) SpinBtn->SetInteractable(false);
    if (CloseBtn) CloseBtn->GetGameObject().SetActive(false);
    highIndex = 0;
    m_LitCells.clear();
    // Stays 0 when no cell has rewardId, so the light then stops as if the first cell had won.
    int position = 0;
    for (size_t i = 0; i < ItemImg.size(); ++i) {
        if (ItemImg[i] && ItemImg[i]->id == rewardId) {
            position = static_cast<int>(i);
            break;
        }
    }
    const int cells = static_cast<int>(ItemImg.size());
    int budget = kStepBudget + kStepCost * position;
    // The test on cells keeps an empty wheel from indexing ItemImg and from taking a remainder by
    // zero.
    while (budget > 0 && cells > 0) {
        budget -= kStepCost;
        auto& cell = ItemImg[static_cast<size_t>(highIndex)];
        if (cell) cell->SetSelected(true);
        m_LitCells.push_back(highIndex);
        // The budget has already been lowered for this step, so it is used up on the last one,
        // which gets the hold time instead of the step time.
        co_await engine::Delay(budget > 0 ? kStepSeconds : kHoldSeconds, token);
        if (cell) cell->SetSelected(false);
        highIndex = (highIndex + 1) % cells;
    }
    UISignInRedPack* page = Page();
    switch (rewardType) {
        case kRewardWithdrawChance:
            UIToastPopup::Show("恭喜获得提现机会" + RedPackText::Yuan(reward) + "元");
            if (page) page->OnLotteryWithdrawGot();
            break;
        case kRewardFruit:
            RedeemController::Instance()->OpenCommonUIRewardPopup(RewardType::ClockInReward_Fruit, reward, {}, 0);
            break;
        case kRewardCash:
            RedeemController::Instance()->OpenCommonUIRewardPopup(RewardType::ClockInReward_Cash, reward, {}, 0);
            break;
        default:
            break;
    }
    // Hidden before the page is told, so OnLotteryEnd runs with the wheel already inactive.
    Close();
    if (page) page->OnLotteryEnd();
}

void Lottery::OnClosedButton() {
    UISignInRedPack::PlayClick();
    Close();
    // Marks the id as unset, so showing the wheel again without a new one ends in LoadRewards with
    // a toast and no request.
    id = -1;
}

// Deactivates the object without destroying it, so the component and its fields last until the
// next showing.
void Lottery::Close() {
    GetGameObject().SetActive(false);
}

void Lottery::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<Lottery>("Lottery")
        .Base<engine::Behaviour>()
        .Field("CloseBtn", &Lottery::CloseBtn)
        .Field("SpinBtn", &Lottery::SpinBtn)
        .Field("ItemImg", &Lottery::ItemImg)
        .Field("id", &Lottery::id)
        .Field("highIndex", &Lottery::highIndex);
}
