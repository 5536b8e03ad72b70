// The treasure box's prizes, read from "Game/TreasureBoxConfig.asset": weighted water prizes
// and fixed cash prizes for particular openings. Plain data; GetRandomWater draws from a
// generator of the calling thread.
#pragma once

#include <vector>

#include "engine/json/Record.h"

struct TreasureBoxRewardConfig {
    int id = 0;
    int water = 0;   // grams
    int reward = 0;  // not read by the game
    int weight = 0;
};
ORCHARD_RECORD(TreasureBoxRewardConfig, id, water, reward, weight)

struct TreasureBoxOpenCountRewardConfig {
    int openCount = 0;    // the opening's ordinal number, 1 for the first
    float reward = 0.0f;  // yuan
};
ORCHARD_RECORD(TreasureBoxOpenCountRewardConfig, openCount, reward)

struct TreasureBoxConfig {
    std::vector<TreasureBoxRewardConfig> TreasureBoxRewardConfigs;
    std::vector<TreasureBoxOpenCountRewardConfig> TreasureBoxOpenCountRewardConfigs;

    // The cash prize in fen of opening number `openCount`, 0 when it has none.
    int GetCashRewardByOpenCount(int openCount) const;
    // A water prize drawn by weight; 0 when every weight is 0.
    int GetRandomWater() const;
    // The prize of the opening after `OpenCount` earlier ones: type 1 with the cash in fen
    // when that opening has a cash prize, otherwise type 0 with a water prize.
    void GetRewardByOpenCount(int OpenCount, int& type, int& amount) const;
    // The weighted draw for a given r in [0, sum of weights).
    int WaterForDraw(long long r) const;
    long long TotalWeight() const;
};
ORCHARD_RECORD(TreasureBoxConfig, TreasureBoxRewardConfigs, TreasureBoxOpenCountRewardConfigs)
