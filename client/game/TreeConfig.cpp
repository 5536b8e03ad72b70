/*
 * Derives the tree's figures by adding up level sizes until the sum passes the watered total.
 */
#include "client/game/TreeConfig.h"

#include <algorithm>

const AgeConfig* TreeConfig::CurrentLevel(int totalWateringQuantity, long long& runningSum) const {
    runningSum = 0;
    for (const AgeConfig& config : Configs) {
        runningSum += config.waterNeeded;
        // With levels of 10 and 20 grams, a total of 10 does not fall below the first end, 10, so
        // the second level, ending at 30, is returned.
        if (runningSum > totalWateringQuantity) return &config;
    }
    return nullptr;
}

int TreeConfig::GetTreeAgeByTotalWateringQuantity(int totalWateringQuantity) const {
    long long sum = 0;
    const AgeConfig* level = CurrentLevel(totalWateringQuantity, sum);
    return level ? std::max(0, level->level - 3) : 0;
}

float TreeConfig::GetTreeProgress(int totalWateringQuantity) const {
    long long sum = 0;
    const AgeConfig* level = CurrentLevel(totalWateringQuantity, sum);
    // A level reached only through a non-positive size cannot be inside; it shows as its start.
    if (!level || level->waterNeeded <= 0) return 0.0f;
    const float remaining = static_cast<float>(sum - totalWateringQuantity);
    // In that second level a total of 15 leaves 15 of 20 grams, which gives 25 percent.
    return (1.0f - remaining / static_cast<float>(level->waterNeeded)) * 100.0f;
}

int TreeConfig::GetFruitByTotalWateringQuantity(int totalWateringQuantity) const {
    long long sum = 0;
    const AgeConfig* level = CurrentLevel(totalWateringQuantity, sum);
    return level ? level->fruit : 0;
}

bool TreeConfig::CompletesLevel(int totalBefore, int totalAfter) const {
    long long end = 0;
    for (const AgeConfig& config : Configs) {
        end += config.waterNeeded;
        // With ends at 10 and 30, going from 5 to 12 completes the first level; going from 10 to
        // 29 completes none.
        if (end > totalAfter) return false;
        if (end > totalBefore) return true;
    }
    return false;
}
