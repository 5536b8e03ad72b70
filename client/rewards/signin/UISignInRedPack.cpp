/*
 * Loads the clock-in record and spreads it over the page's parts. Opening the page, or any action
 * that changes the record, leads to LoadFromServer, and its answer goes to Render, which rewrites
 * the current row, the rows ahead, the counters and the prompt in one pass. The row in progress,
 * the prompt and the wheel report back through the public handlers, which post to the server or
 * start another load. Requests run as forgotten tasks, so code that resumes after a wait checks
 * IsDestroyed before it touches the page.
 */
#include "client/rewards/signin/UISignInRedPack.h"

#include <fmt/format.h>

#include "client/framework/UIManager.h"
#include "client/framework/UIReactiveExtensions.h"
#include "client/framework/UIToastPopup.h"
#include "client/game/AudioManager.h"
#include "client/game/RedeemController.h"
#include "client/rewards/signin/Lottery.h"
#include "client/rewards/signin/SignInRedPackItem.h"
#include "client/rewards/signin/SignInRedPackItemCurrent.h"
#include "client/rewards/signin/WithDrawPrompt.h"
#include "client/server/ServerManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void UISignInRedPack::PlayClick() {
    // Without an audio manager the click is silent.
    if (auto* audio = AudioManager::Instance()) audio->PlaySound("Game/Audios/sound_click.mp3");
}

UISignInRedPack* UISignInRedPack::FindOpen() {
    UIManager* manager = UIManager::Instance();
    if (!manager) return nullptr;
    // The cast gives null both when no page is found under that name and when the page found is of
    // another type, so callers have one null check to make.
    return dynamic_cast<UISignInRedPack*>(manager->FindUI(UIManager::GetUIName(kPagePath)));
}

void UISignInRedPack::Awake() {
    std::weak_ptr<UISignInRedPack> weak = SharedFromThis<UISignInRedPack>();
    // One helper serves the three buttons by taking the handler as a member pointer. The listener
    // holds the page weakly: it does not prolong the page's life, and a late click finds nothing
    // to call.
    auto wire = [&](const std::shared_ptr<engine::Button>& button, void (UISignInRedPack::*handler)()) {
        if (!button) return;
        UIReactiveExtensions::AddButtonClickListenner(
            *button,
            [weak, handler] {
                if (auto self = weak.lock()) (self.get()->*handler)();
            },
            *this, kClickGuardSeconds);
    };
    wire(closeButton, &UISignInRedPack::OnCloseClicked);
    wire(ruleButton, &UISignInRedPack::OnRuleButtonClicked);
    wire(ruleCloseButton, &UISignInRedPack::OnRuleButtonCloseClicked);
    // The template is a source for copies in FutureEntry and is not itself a row of the list, so
    // it stays hidden.
    if (signInRedPackItem) signInRedPackItem->GetGameObject().SetActive(false);
}

// The rule panel and the wheel start hidden whatever state the content was saved in. The load is
// not awaited, so the page is on screen before its data arrives.
void UISignInRedPack::OnCreate(const UIArgs& objects) {
    UIBasePage::OnCreate(objects);
    if (rule) rule->SetActive(false);
    if (lottery) lottery->GetGameObject().SetActive(false);
    StartTask(&UISignInRedPack::LoadFromServer).Forget();
}

// A record that is passed in saves a round trip. If hasData is true but the record is empty, the
// server is still asked.
engine::Task<> UISignInRedPack::getClockInDataAsync(std::optional<ClockInInfo> clockInInfo, bool hasData) {
    if (hasData && clockInInfo) {
        Render(*clockInInfo);
        co_return;
    }
    co_await LoadFromServer();
}

// A thrown error and an empty answer end the same way: info stays empty and the player sees the
// toast. The exception does not leave this task.
engine::Task<> UISignInRedPack::LoadFromServer() {
    std::optional<ClockInInfo> info;
    try {
        info = co_await ServerManager::GetClockInInfo();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("clock-in info could not be loaded: ") + e.what());
    }
    // The page may have been closed during the wait; without this check a late answer would render
    // into destroyed objects or show a toast for a page that is gone.
    if (IsDestroyed()) co_return;
    if (!info) {
        UIToastPopup::Show(kLoadFailedToast);
        co_return;  // the page keeps what it showed
    }
    Render(*info);
}

// Grows the list until it holds the index, then returns that row, so rows from earlier renders are
// reused. signInRedPackItem must be set; Render checks it before calling.
SignInRedPackItem& UISignInRedPack::FutureEntry(size_t index) {
    while (futureTaskList.size() <= index) {
        auto copy = engine::Instantiate(signInRedPackItem->GetGameObject(),
                                        listContent ? &listContent->GetGameObject() : nullptr, false);
        // Numbered from 1 by the current list size: with two rows present, the new one gets the
        // template's name followed by 3.
        copy->SetName(fmt::format("{}{}", signInRedPackItem->GetGameObject().Name(), futureTaskList.size() + 1));
        auto* row = copy->GetComponent<SignInRedPackItem>();
        futureTaskList.push_back(row->SharedFromThis<SignInRedPackItem>());
    }
    return *futureTaskList[index];
}

// Makes one pass over the items, splitting them by status, and can be repeated with any record.
// `ahead` counts the tasks placed so far and is also the index of the next row to fill.
void UISignInRedPack::Render(const ClockInInfo& info) {
    _clock_in_day = info.clock_in_day;
    _today_watering_count = info.today_feed_count;
    _need_watering_count = info.need_feed_count;

    size_t ahead = 0;
    const ClockInInfoItem* current = nullptr;
    for (const auto& item : info.items) {
        // Status 0 marks a task still ahead; any other status goes to the current row. Should
        // several items qualify, the last one is what the row shows.
        if (item.status != 0) {
            current = &item;
            if (signInRedPackItemCurrent) {
                signInRedPackItemCurrent->initUI(item.id, item.title, item.clock_in_day, item.need_day,
                                                 item.reward_cash, item.status, item.withdraw_lose_time,
                                                 item.wheel_status, item.reward_status, item.withdraw_amount_text,
                                                 item.describe);
                signInRedPackItemCurrent->withdraw_lose_time = item.withdraw_lose_time;
            }
            continue;
        }
        if (!signInRedPackItem) continue;
        SignInRedPackItem& row = FutureEntry(ahead);
        row.initUI(item.id, item.title, item.clock_in_day, item.need_day, item.reward_cash, item.status, item.describe);
        row.GetGameObject().SetActive(true);
        // Has to follow initUI, which puts the veil back on each time.
        if (ahead == 0) row.hideShadow();
        ++ahead;
    }
    // Surplus rows are hidden and kept for reuse: with five rows and three tasks ahead, rows 3 and
    // 4 are switched off.
    for (size_t i = ahead; i < futureTaskList.size(); ++i) {
        if (futureTaskList[i]) futureTaskList[i]->GetGameObject().SetActive(false);
    }

    if (signInDayRow) signInDayRow->SetText(fmt::format("连续打卡{}天", _clock_in_day));
    if (waterProgress) {
        waterProgress->SetText(fmt::format("打卡进度：{}/{}次喂草", _today_watering_count, _need_watering_count));
    }

    // With every task of the ladder collected there is nothing in progress to show.
    if (signInRedPackItemCurrent) signInRedPackItemCurrent->GetGameObject().SetActive(current != nullptr);
    if (withdrawPrompt) {
        withdrawPrompt->GetGameObject().SetActive(current != nullptr);
        // The values are read back from the current row, so this must come after the loop has run
        // initUI on it.
        if (current && signInRedPackItemCurrent) {
            withdrawPrompt->updateInfo(signInRedPackItemCurrent->withdraw_amount_text,
                                       signInRedPackItemCurrent->withdraw_lose_time,
                                       signInRedPackItemCurrent->wheel_status);
        }
    }
}

// Leaves the rows on screen while the answer is on its way; fullyUpdateList hides them first.
void UISignInRedPack::refreshRewardList() {
    StartTask(&UISignInRedPack::LoadFromServer).Forget();
}

// Hides the rows without removing them, so the next Render fills the same objects through
// FutureEntry.
void UISignInRedPack::clearList() {
    for (auto& row : futureTaskList) {
        if (row) row->GetGameObject().SetActive(false);
    }
}

void UISignInRedPack::fullyUpdateList() {
    clearList();
    refreshRewardList();
}

void UISignInRedPack::submitWithdraw(std::optional<ClockInInfo> clockInInfo) {
    if (clockInInfo) {
        Render(*clockInInfo);
    } else {
        refreshRewardList();
    }
}

// Collects the red packet of one task, shows the reward and reloads the page. An empty reply skips
// the popup but still reloads, so the row returns to what the server holds.
engine::Task<> UISignInRedPack::submitGetReward(int id) {
    std::optional<ClockInDrawRewardInfo> reply;
    try {
        reply = co_await ServerManager::PostClockInDrawReward(id);
    } catch (const std::exception& e) {
        // The get button stays hidden until the next reload.
        engine::Debug::LogWarning(std::string("clock-in red packet could not be collected: ") + e.what());
        co_return;
    }
    // Comes before the IsDestroyed check because the popup belongs to RedeemController and not to
    // this page: the reward is shown even if the page was closed meanwhile.
    if (reply)
        RedeemController::Instance()->OpenCommonUIRewardPopup(RewardType::ClockInReward_Cash, reply->reward_cash, {},
                                                              0);
    if (IsDestroyed()) co_return;
    co_await LoadFromServer();
}

void UISignInRedPack::OnGetRewardButtonClicked(int id) {
    StartTask(&UISignInRedPack::submitGetReward, id).Forget();
}

void UISignInRedPack::OnLotteryButtonClicked() {
    if (!lottery) return;
    // The id must be in place before the panel is activated, since the wheel fetches its prizes
    // for that task as it appears. -1 stands for no current row.
    lottery->id = signInRedPackItemCurrent ? signInRedPackItemCurrent->getId() : -1;
    lottery->GetGameObject().SetActive(true);
}

void UISignInRedPack::OnRuleButtonClicked() {
    PlayClick();
    if (rule) rule->SetActive(true);
}

void UISignInRedPack::OnRuleButtonCloseClicked() {
    PlayClick();
    if (rule) rule->SetActive(false);
}

void UISignInRedPack::OnCloseClicked() {
    PlayClick();
    Close();
}

void UISignInRedPack::OnLotteryWithdrawGot() {
    refreshRewardList();
}

// The prompt changes at once through OnLotteryClose; the reload then replaces that local state
// with the server's.
void UISignInRedPack::OnLotteryEnd() {
    if (withdrawPrompt) withdrawPrompt->OnLotteryClose();
    fullyUpdateList();
}

void UISignInRedPack::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UISignInRedPack>("UISignInRedPack")
        .Base<UIBasePage>()
        .Field("signInDayRow", &UISignInRedPack::signInDayRow)
        .Field("waterProgress", &UISignInRedPack::waterProgress)
        .Field("signInRedPackItemCurrent", &UISignInRedPack::signInRedPackItemCurrent)
        .Field("withdrawPrompt", &UISignInRedPack::withdrawPrompt)
        .Field("rule", &UISignInRedPack::rule)
        .Field("lottery", &UISignInRedPack::lottery)
        .Field("futureTaskList", &UISignInRedPack::futureTaskList)
        .Field("listContent", &UISignInRedPack::listContent)
        .Field("signInRedPackItem", &UISignInRedPack::signInRedPackItem)
        .Field("closeButton", &UISignInRedPack::closeButton)
        .Field("ruleButton", &UISignInRedPack::ruleButton)
        .Field("ruleCloseButton", &UISignInRedPack::ruleCloseButton);
}
