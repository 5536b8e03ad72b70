// The tree's growth levels, read from the configuration asset "Game/TreeConfig.asset", and
// the three figures derived from a total of watered grams: tree age, progress within the
// current level and the fruit of that level. Plain data; any thread may read a loaded copy.
#pragma once

#include <vector>

#include "engine/json/Record.h"

struct AgeConfig {
    int level = 0;        // the level number; the tree age is derived from it
    int waterNeeded = 0;  // grams that this level takes to complete
    int fruit = 0;        // fruit reward while the tree is in this level
};
ORCHARD_RECORD(AgeConfig, level, waterNeeded, fruit)

struct TreeConfig {
    std::vector<AgeConfig> Configs;

    // Level number minus 3, never below 0; 0 past the last level.
    int GetTreeAgeByTotalWateringQuantity(int totalWateringQuantity) const;
    // Percent of the current level already watered, 0 past the last level.
    float GetTreeProgress(int totalWateringQuantity) const;
    int GetFruitByTotalWateringQuantity(int totalWateringQuantity) const;
    // Whether watering from the first total to the second completed a level: a level's end
    // lies above the first and at or below the second. A pour seldom lands on the end itself.
    bool CompletesLevel(int totalBefore, int totalAfter) const;

private:
    // The level whose range holds the total, with the running sum at its end; null past the
    // last level. A total equal to a level's end already belongs to the next level.
    const AgeConfig* CurrentLevel(int totalWateringQuantity, long long& runningSum) const;
};
ORCHARD_RECORD(TreeConfig, Configs)
