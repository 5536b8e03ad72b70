// The kinds of reward that every reward flow shares, and the reward type the game server
// is told when one of them is submitted. Plain values; any thread.
#pragma once

#include <optional>

enum class RewardType {
    Water = 0,
    Cash = 1,
    Fruit = 2,
    DoubleCard = 3,
    LotteryFruit = 4,
    ClockInReward_Cash = 5,
    ClockInReward_Fruit = 6,
};

// The server's reward_type for the rewards the reward popup submits itself (cash 1, fruit 2,
// water 3); nothing for the kinds that their opening flow has already settled with the server.
std::optional<int> ServerRewardTypeOf(RewardType type);
