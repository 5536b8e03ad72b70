// The lucky wheel's tables, read from "Game/LuckyWheelConfig.asset": one weighted entry per
// wheel reward value (position i is the reward value i) and the scripted results of the
// player's first spins. Plain data.
#pragma once

#include <string>
#include <vector>

#include "engine/json/Record.h"

struct WheelRewardConfig {
    int id = 0;
    std::string desc;
    int weight = 0;
};
ORCHARD_RECORD(WheelRewardConfig, id, desc, weight)

struct LuckyWheelConfig {
    std::vector<WheelRewardConfig> WheelRewardConfigs;
    std::vector<int> WheelFirstConfigs;

    // The entry at list position `id` (not the entry whose id field matches). Throws
    // std::out_of_range for a position the table does not have.
    const WheelRewardConfig& GetWeightById(int id) const;
};
ORCHARD_RECORD(LuckyWheelConfig, WheelRewardConfigs, WheelFirstConfigs)
