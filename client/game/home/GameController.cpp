/*
 * Turns a kettle tap into a watering request and spreads the answer over the stored values, the
 * home page and the tree. OnWateringClick chooses the amount from the stored water and watering
 * count. Water then shuts the kettle, waits for the server, stores the new totals and refreshes
 * the page, and after a pause it opens the kettle again unless the tree bears fruit.
 */
#include "client/game/home/GameController.h"

#include <fmt/format.h>

#include <chrono>

#include "client/framework/UIManager.h"
#include "client/framework/UIToastPopup.h"
#include "client/game/ConfigController.h"
#include "client/game/LocalProperty.h"
#include "client/game/LocalStorage.h"
#include "client/game/home/GameUIView.h"
#include "client/game/home/HomeKettle.h"
#include "client/game/home/TreeBeManager.h"
#include "client/server/ServerManager.h"
#include "engine/async/Awaitables.h"
#include "engine/log/Debug.h"

int GameController::PourAmount(int water, int wateringCount) {
    // Checked first, so the new player's rule below does not apply to an empty kettle.
    if (water <= 0) return 0;
    // A new player always pours a full 100 g; the server decides what is accepted.
    if (wateringCount < 5 || water >= 200) return 100;
    // After the first five waterings the amount goes by the water held: 150 g pours 50, 69 g pours
    // 10, and 9 g falls through to -1.
    if (water >= 70) return 50;
    if (water >= 10) return 10;
    return -1;
}

int GameController::TreasureWateringsLeft(int drawCount, int wateringCount) {
    // Uses the same threshold as the box on the page, so toast and box agree: after 6 draws 15
    // waterings are needed, and 12 done leave 3.
    const int need = GameUIView::TreasureNeed(drawCount);
    return wateringCount < need ? need - wateringCount : 0;
}

void GameController::OnWateringClick() {
    const int amount = PourAmount(LocalStorage::ScbWaterCount().Value(), LocalStorage::ScbWateringCount().Value());
    if (amount == 0) return;
    if (amount < 0) {
        HomeKettle::SetReadyWateringRv(true);
        return;
    }
    StartTask(&GameController::Water, amount).Forget();
}

engine::Task<> GameController::Water(int count) {
    // While the kettle is offering water for an ad, nothing is sent and the touch state is left
    // alone.
    if (HomeKettle::ReadyWateringRv()) co_return;
    const auto started = std::chrono::steady_clock::now();
    // Shut before the first wait, so that another tap cannot start a second request while this one
    // is under way.
    HomeKettle::SetTouchEnable(false);
    bool applied = false;
    try {
        const ServerResponse<FeedResponse> answer = co_await ServerManager::WaterTreePost(count);
        if (answer.code == 0 && !answer.data) engine::Debug::LogWarning("the watering answer holds no pasture");
        if (answer.code == 0 && answer.data) {
            const FeedResponse& d = *answer.data;
            const CowInfoResponse& p = d.pasture_info;
            // The cows eat from here on; RefreshTodayReward, called after the lock's wait, puts
            // them back on their idle clip.
            if (auto* page = GameUIView::Find()) page->Eat();
            // A level is completed by the pour that passes its end, wherever the total lands.
            auto* config = ConfigController::Instance();
            // Compares the stored total with the new one, so it has to run before ScbWateredCount
            // is overwritten below.
            const bool levelCompleted =
                config->TreeConfigs() &&
                config->TreeConfigs()->CompletesLevel(LocalStorage::ScbWateredCount().Value(), p.total_grass_value);
            LocalStorage::ScbWateredCount().SetValue(p.total_grass_value);
            LocalStorage::ScbWateringCount().SetValue(p.total_feed_count);
            LocalStorage::ScbTodayWaterCount().SetValue(p.today_feed_quantity);
            LocalStorage::ScbWaterCount().SetValue(d.grass);
            // This counter and the treasure box's are raised by one here; the totals around them
            // are taken from the answer. The home page observes the box's counter and redraws the
            // box by itself.
            LocalStorage::ScbLocalWatering().SetValue(LocalStorage::ScbLocalWatering().Value() + 1);
            LocalStorage::TreasureBoxWateringCount().SetValue(LocalStorage::TreasureBoxWateringCount().Value() + 1);
            LocalStorage::ScbHasDrawWaterReward().SetValue(p.today_get_grass);
            LocalStorage::TodayFeedCount() = p.today_feed_count;
            // Integer division: 257 g fed today give 25 + 100 = 125 g.
            LocalStorage::TodayRewardCount() = p.today_reward_feed_quantity / 10 + 100;
            LocalStorage::TodayRewardTime() = p.today_reward_can_draw_time;
            LocalStorage::TodayRewardGet() = p.has_draw_today_grass_reward;
            LocalStorage::cow_list() = p.cow_list;

            if (d.reward_draw_count > 0) {
                UIToastPopup::Show(kLotteryToast);
                if (GetRewardAction) GetRewardAction();
            }
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            engine::Debug::Log("watering answered in " + std::to_string(elapsed.count()) + " ms");
            if (auto* page = GameUIView::Find()) {
                page->UpdateClockInCount();
                page->InitProgress(levelCompleted);
            }
            if (auto* tree = TreeBeManager::Find()) {
                // Started on its own, so the tree's reaction does not lengthen the kettle's lock.
                tree->StartTask(&TreeBeManager::ReactToWatering, p.total_feed_count, levelCompleted).Forget();
            }
            applied = true;
        }
    } catch (const std::exception& error) {
        // A transport failure arrives as a cancellation error too; every failure of the
        // request or of applying its answer ends the same way.
        UIToastPopup::Show(kFeedFailedToast);
        engine::Debug::LogError(std::string("watering failed: ") + error.what());
        // Opened at once on this path, because the co_return skips the lock's wait below.
        HomeKettle::SetTouchEnable(true);
        co_return;
    }
    // The lock's wait is outside the failure handling: a wait ended by the application's
    // shutdown is no network failure.
    if (applied) {
        co_await engine::Delay(kLockSeconds);
        // A tree in fruit keeps the kettle shut until its fruit is picked.
        auto* tree = TreeBeManager::Find();
        if (!tree || tree->CurType() != TreeStateType::TreeFruit) HomeKettle::SetTouchEnable(true);
        // Looked up again after the wait, since the page found earlier may be gone by now.
        if (auto* page = GameUIView::Find()) {
            page->InitCow();
            page->RefreshTodayReward();
        }
    }
    // PourAmount's smallest pour is 10 g, so with 9 g or less the kettle changes to its ad offer
    // without waiting for another tap.
    if (LocalStorage::ScbWaterCount().Value() <= 9) {
        HomeKettle::SetReadyWateringRv(true);
        co_await engine::Delay(kLockSeconds);
    }
}

void GameController::OnTreasureClick() {
    const int left = TreasureWateringsLeft(LocalStorage::TreasureBoxDrawCount().Value(),
                                           LocalStorage::TreasureBoxWateringCount().Value());
    // With nothing left to water no toast appears; the page then enables the box's own button
    // instead.
    if (left > 0) UIToastPopup::Show(fmt::format(fmt::runtime(kTreasureToast), left));
}

void GameController::OnLeaderboardClick() {
    GameUIView::OpenPageForget(kLeaderboardPage);
}
