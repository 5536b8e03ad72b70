// The module behind the home screen's core loop: how much one kettle tap pours, the watering
// request and how its answer lands in the stored values and the home screen, the treasure
// box's threshold message and the way to the leaderboard. A module singleton that survives
// scene loads; it reaches the home page and the kettle of the loaded scene at each use.
// Main thread only; each watering is its own run, guarded by the disabled kettle.
#pragma once

#include <functional>

#include "client/framework/ModuleController.h"
#include "engine/async/Task.h"

class GameController : public ModuleController<GameController> {
public:
    static constexpr const char* kLotteryToast = "恭喜获得集手机活动抽奖次数一次，快去抽奖吧！";
    static constexpr const char* kFeedFailedToast = "抱歉!网络问题出问题了，请检查网络后重新喂草!";
    static constexpr const char* kTreasureToast = "还需浇{0}次水领取奖励";
    static constexpr const char* kLeaderboardPage = "Leaderboard/UILeaderboard";
    static constexpr double kLockSeconds = 2.0;

    // Invoked when a watering earns a collect-phone lottery chance; may be empty.
    std::function<void()> GetRewardAction;

    void OnWateringClick();
    engine::Task<> Water(int count);
    void OnTreasureClick();
    void OnLeaderboardClick();

    // Grams one tap pours for W grams held after N waterings: 0 for none, -1 for the kettle
    // offering water for an ad instead.
    static int PourAmount(int water, int wateringCount);
    // The waterings still needed before the box opens; 0 when it can open.
    static int TreasureWateringsLeft(int drawCount, int wateringCount);
};
