// Frame cost of the leaderboard page scrolling through 500 places: the offscreen client (the
// software renderer draws every frame) against the reference server on loopback, the page
// opened as the home screen opens it and given a ranking of 500 rows, 1 in 6 of them with an
// avatar from the server. Each iteration moves the list one step and runs one frame; the
// heap allocations of the frame are counted too.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/support/FrameMeasure.h"
#include "client/framework/UIManager.h"
#include "client/game/LocalStorage.h"
#include "client/rewards/PictureCache.h"
#include "client/rewards/leaderboard/UILeaderboard.h"
#include "client/startup/ClientHost.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/json/Json.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "tests/support/LoopbackDevServer.h"

namespace {

constexpr int kRows = 500;

class LeaderboardScreen {
public:
    // `alone`: the game scene and the home page behind the leaderboard are hidden, so that the
    // frame is the page's own cost.
    explicit LeaderboardScreen(bool alone) {
        engine::Json settings = {{"SERVER_URL", m_Server.BaseUrl()},
                                 {"SERVER_TIME_URL", m_Server.BaseUrl() + "/v1/now"},
                                 {"SIGN_KEY", m_Server.Config().signKey},
                                 {"AES_KEY", m_Server.Config().aesKey}};
        std::ofstream(m_Server.Folder() / "client-settings.json") << engine::DumpIndented(settings);
        ClientHostOptions options;
        options.mode = ClientMode::Offscreen;
        options.settingsFile = m_Server.Folder() / "client-settings.json";
        options.dataFolder = m_Server.Folder() / "client";
        options.assetsFolder = std::filesystem::path(ORCHARD_SOURCE_DIR) / "assets";
        m_Host = std::make_unique<ClientHost>(options);
        LocalStorage::IsPrivacyAgree().SetValue(true);
        m_Host->Boot();
        StepUntil([&] { return m_Host->App().Scenes().ActiveScene().Name() == "GameScene"; });
        UIManager::Instance()->OpenUIAsyncForget(UILeaderboard::kPagePath);
        StepUntil([&] {
            m_Page = dynamic_cast<UILeaderboard*>(UIManager::Instance()->FindUI("UILeaderboard"));
            return m_Page && m_Page->leaderboardTodayItems->IsInitialised();
        });
        LeaderboardTodayResponse today;
        for (int i = 0; i < kRows; ++i) {
            RankInfo rank;
            rank.nick_name = "果农" + std::to_string(1000 + i);
            rank.grass = 90000 - i * 150;
            if (i % 6 == 0)
                rank.avatar = m_Server.BaseUrl() + "/static/pictures/avatar" + std::to_string(i / 6 % 6 + 1) + ".png";
            if (i < 3)
                rank.reward_list = {{1, 500 - 200 * i}, {2, 100 - 25 * i}};
            else if (i < 20)
                rank.reward_list = {{2, i < 10 ? 20 : 10}};
            today.rank_list.push_back(rank);
        }
        m_Page->ShowToday(today);
        if (alone) {
            for (const auto& root : m_Host->App().Scenes().ActiveScene().RootObjects()) root->SetActive(false);
            if (engine::GameObject* uiRoot = UIManager::Instance()->UIRoot()) {
                for (const auto& canvas : uiRoot->Children()) {
                    for (const auto& page : canvas->Children()) {
                        if (page->Name() != "UILeaderboard") page->SetActive(false);
                    }
                }
            }
        }
        // One pass through the whole list first, so every avatar has arrived and every row
        // template's text has been rasterised once: the iterations measure steady scrolling.
        for (int i = 0; i < kPassFrames; ++i) Frame();
        StepUntil([&] { return m_Page->Pictures()->DownloadCount() == 6; });
        for (int i = 0; i < kPassFrames; ++i) Frame();
    }

    // Moves one step along the list, back and forth between its ends, and runs one frame.
    void Frame() {
        m_Step += m_Direction;
        if (m_Step <= 0 || m_Step >= kPassFrames) m_Direction = -m_Direction;
        auto* scroll = m_Page->leaderboardTodayItems->GetScrollRect();
        scroll->SetNormalizedPosition({0, 1.0f - static_cast<float>(m_Step) / kPassFrames});
        m_Host->App().RunFrames(1);
    }

    UILeaderboard& Page() { return *m_Page; }

private:
    // Frames for one pass from the first row to the last: half a row a frame, a quick flick.
    static constexpr int kPassFrames = kRows * 2;

    template <class Done>
    void StepUntil(Done done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the leaderboard did not open");
            m_Host->Driver().Execute({{"cmd", "frames"}, {"n", 1}});
        }
    }

    devserver::test::LoopbackDevServer m_Server{"orchard-bench-leaderboard-"};
    std::unique_ptr<ClientHost> m_Host;
    UILeaderboard* m_Page = nullptr;
    int m_Step = 0;
    int m_Direction = 1;
};

void BM_LeaderboardScrolling500Rows(benchmark::State& state) {
    LeaderboardScreen screen(state.range(0) != 0);
    bench::MeasureFrames(state, [&] { screen.Frame(); });
    state.counters["rows_made"] = screen.Page().leaderboardTodayItems->MadeItemCount();
    state.counters["rows"] = screen.Page().leaderboardTodayItems->ItemCount();
}
// Arg 0: over the home screen, as the player sees it; 1: the page alone.
BENCHMARK(BM_LeaderboardScrolling500Rows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
