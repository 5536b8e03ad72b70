// The daily leaderboard, "Leaderboard/UILeaderboard": today's and yesterday's rankings, each
// in a recycling list (every place the server lists, with a few rows made however long the
// list is), and the player's own row for today. The two tab switches light their labels and
// show their ranking. Both rankings load each time the page opens; a failed load says so
// with a toast and leaves the rows as they were. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/framework/UIBasePage.h"
#include "client/server/records.h"

class LeaderboardItem;
class PictureCache;

namespace engine {
class Button;
class ComponentRegistry;
class RecyclingListView;
class Toggle;
}  // namespace engine

class UILeaderboard : public UIBasePage {
public:
    static constexpr const char* kPagePath = "Leaderboard/UILeaderboard";
    static constexpr const char* kRowTemplate = "Item";

    std::shared_ptr<engine::Button> closeBtn;
    std::shared_ptr<engine::RecyclingListView> leaderboardYesterdayItems;
    std::shared_ptr<engine::RecyclingListView> leaderboardTodayItems;
    std::shared_ptr<LeaderboardItem> myLeaderboardItem;
    std::shared_ptr<engine::Toggle> todayTab;
    std::shared_ptr<engine::Toggle> yesterdayTab;

    void OnCreate(const UIArgs& objects) override;

    void Init();
    engine::Task<> InitYesterdayList();
    engine::Task<> InitTodayList();
    void OnCloseBtnClicked();
    void OnToggleValueChange();

    // Shows a ranking as the server would send it (also what the loads end in).
    void ShowToday(const LeaderboardTodayResponse& today);
    void ShowYesterday(const LeaderboardYesterdayResponse& yesterday);

    const std::vector<RankInfo>& TodayRanks() const { return m_Today; }
    const std::vector<RankInfo>& YesterdayRanks() const { return m_Yesterday; }
    const std::shared_ptr<PictureCache>& Pictures() const { return m_Pictures; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    void ShowRanks(engine::RecyclingListView* list, std::vector<RankInfo>& shown, std::vector<RankInfo> ranks);

    std::vector<RankInfo> m_Today;
    std::vector<RankInfo> m_Yesterday;
    std::shared_ptr<PictureCache> m_Pictures;
};
