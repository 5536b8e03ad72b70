/*
 * Runs the leaderboard page: opening it starts two independent loads, and each answer is moved
 * into the page's own vector, from which a recycling list builds its rows on demand. The list's
 * builder holds a reference to that vector, so later answers replace the contents and update the
 * count instead of installing a new builder. One picture cache, made in Awake, is handed to the
 * player's own row and to the list rows. The tabs only switch which objects are active and never
 * start a load.
 */
#include "client/rewards/leaderboard/UILeaderboard.h"

#include <exception>

#include "client/framework/UIReactiveExtensions.h"
#include "client/framework/UIToastPopup.h"
#include "client/game/AudioManager.h"
#include "client/rewards/PictureCache.h"
#include "client/rewards/leaderboard/LeaderboardItem.h"
#include "client/server/ServerManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Toggle.h"

namespace {

constexpr const char* kTodayFailed = "获取今日排行数据失败";
constexpr const char* kYesterdayFailed = "获取昨日排行数据失败";

// Exactly one of the two labels is active after this, following the toggle's present state; a
// label the tab lacks is skipped.
void ShowLabels(engine::Toggle& tab) {
    auto& object = tab.GetGameObject();
    if (auto* on = object.Find("LabelOn")) on->SetActive(tab.IsOn());
    if (auto* off = object.Find("LabelOff")) off->SetActive(!tab.IsOn());
}

}  // namespace

void UILeaderboard::Awake() {
    // Made before anything else here, since the player's row takes it at once and ShowRanks
    // captures it for the list rows.
    m_Pictures = std::make_shared<PictureCache>();
    if (myLeaderboardItem) myLeaderboardItem->SetPictureCache(m_Pictures);
    // The handlers hold the page weakly, so a button or toggle inside the page does not keep it
    // alive.
    std::weak_ptr<UILeaderboard> weak = SharedFromThis<UILeaderboard>();
    if (closeBtn) {
        UIReactiveExtensions::AddButtonClickListenner(
            *closeBtn,
            [weak] {
                if (auto self = weak.lock()) self->OnCloseBtnClicked();
            },
            *this, 0.5f);
    }
    for (engine::Toggle* tab : {todayTab.get(), yesterdayTab.get()}) {
        if (!tab) continue;
        // The template puts both in one toggle group, so one of them is always on.
        tab->onValueChanged.Add([weak](bool) {
            if (auto self = weak.lock()) self->OnToggleValueChange();
        });
    }
    // No toggle has changed yet, so the labels and lists are brought in line with the initial tab
    // state by hand.
    OnToggleValueChange();
}

void UILeaderboard::OnCreate(const UIArgs& objects) {
    UIBasePage::OnCreate(objects);
    Init();
}

void UILeaderboard::Init() {
    // Neither load waits for the other, so one ranking can appear while the other is pending or
    // has failed.
    StartTask(&UILeaderboard::InitYesterdayList).Forget();
    StartTask(&UILeaderboard::InitTodayList).Forget();
}

engine::Task<> UILeaderboard::InitTodayList() {
    std::optional<LeaderboardTodayResponse> today;
    try {
        today = co_await ServerManager::LeaderboardTodaday();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("today's ranking could not be loaded: ") + e.what());
    }
    // The page can end while the request is pending. This comes before both the toast and
    // ShowToday, so an ended page neither reports a failure nor touches its rows.
    if (IsLifeEnded()) co_return;
    if (!today) {
        UIToastPopup::Show(kTodayFailed);
        co_return;
    }
    ShowToday(*today);
}

engine::Task<> UILeaderboard::InitYesterdayList() {
    std::optional<LeaderboardYesterdayResponse> yesterday;
    try {
        yesterday = co_await ServerManager::LeaderboardYesterday();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("yesterday's ranking could not be loaded: ") + e.what());
    }
    if (IsLifeEnded()) co_return;
    // Empty after an exception as well as after an answer without data; both get the same toast.
    if (!yesterday) {
        UIToastPopup::Show(kYesterdayFailed);
        co_return;
    }
    ShowYesterday(*yesterday);
}

void UILeaderboard::ShowToday(const LeaderboardTodayResponse& today) {
    ShowRanks(leaderboardTodayItems.get(), m_Today, today.rank_list);
    const auto& me = today.self_info;
    // Only today's answer fills the player's own row, which is why that row is hidden on
    // yesterday's tab.
    if (myLeaderboardItem) myLeaderboardItem->SetData(me.ranking, me.nick_name, me.grass, me.avatar, me.reward_list);
}

void UILeaderboard::ShowYesterday(const LeaderboardYesterdayResponse& yesterday) {
    ShowRanks(leaderboardYesterdayItems.get(), m_Yesterday, yesterday.rank_list);
}

// The vector passed as shown must be a member of the page, not a local, because the builder keeps
// a reference to it after this call returns.
void UILeaderboard::ShowRanks(engine::RecyclingListView* list, std::vector<RankInfo>& shown,
                              std::vector<RankInfo> ranks) {
    // Replaced before the list is checked, so TodayRanks and YesterdayRanks are current even on a
    // page without lists.
    shown = std::move(ranks);
    if (!list) return;
    const int count = static_cast<int>(shown.size());
    if (list->IsInitialised()) {
        list->SetListItemCount(count);
        return;
    }
    // The builder reads the page's copy, which outlives the list (both go with the page).
    std::weak_ptr<PictureCache> pictures = m_Pictures;
    list->InitListView(count, [&shown, pictures](engine::RecyclingListView& view, int index) -> engine::ListViewItem* {
        // Guards the vector access below: with 3 ranks, only indexes 0 to 2 get a row.
        if (index < 0 || index >= static_cast<int>(shown.size())) return nullptr;
        engine::ListViewItem* row = view.NewListViewItem(kRowTemplate);
        auto* item = row->GetGameObject().GetComponent<LeaderboardItem>();
        if (!item) throw std::logic_error("the leaderboard row template has no LeaderboardItem");
        // A recycled row comes back with this flag set and keeps the cache it was given the first
        // time.
        if (!row->isInitHandlerCalled) {
            row->isInitHandlerCalled = true;
            item->SetPictureCache(pictures.lock());
        }
        const RankInfo& rank = shown[static_cast<size_t>(index)];
        // The place shown is the position in the list, so index 0 is place 1; the order of the
        // ranks therefore decides the numbering.
        item->SetData(index + 1, rank.nick_name, rank.grass, rank.avatar, rank.reward_list);
        return row;
    });
}

void UILeaderboard::OnCloseBtnClicked() {
    if (auto* audio = AudioManager::Instance()) audio->PlaySound("Game/Audios/sound_click.mp3");
    Close();
}

void UILeaderboard::OnToggleValueChange() {
    for (engine::Toggle* tab : {todayTab.get(), yesterdayTab.get()}) {
        if (tab) ShowLabels(*tab);
    }
    // Only today's tab decides: when it is off, yesterday's list shows whatever the other toggle
    // says, and a page without it stays on today.
    const bool today = !todayTab || todayTab->IsOn();
    if (leaderboardTodayItems) leaderboardTodayItems->GetGameObject().SetActive(today);
    if (leaderboardYesterdayItems) leaderboardYesterdayItems->GetGameObject().SetActive(!today);
    if (myLeaderboardItem) myLeaderboardItem->GetGameObject().SetActive(today);
}

void UILeaderboard::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UILeaderboard>("UILeaderboard")
        .Base<UIBasePage>()
        .Field("closeBtn", &UILeaderboard::closeBtn)
        .Field("leaderboardYesterdayItems", &UILeaderboard::leaderboardYesterdayItems)
        .Field("leaderboardTodayItems", &UILeaderboard::leaderboardTodayItems)
        .Field("myLeaderboardItem", &UILeaderboard::myLeaderboardItem)
        .Field("todayTab", &UILeaderboard::todayTab)
        .Field("yesterdayTab", &UILeaderboard::yesterdayTab);
}
