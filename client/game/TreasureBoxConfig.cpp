/*
 * Chooses the prize of one opening: the cash listed for its number, or else water drawn by weight.
 */
#include "client/game/TreasureBoxConfig.h"

#include <cmath>
#include <random>

int TreasureBoxConfig::GetCashRewardByOpenCount(int openCount) const {
    for (const auto& config : TreasureBoxOpenCountRewardConfigs) {
        if (config.openCount != openCount) continue;
        // NOTE: the yuan amount is a float, so 0.29 is stored as 0.28999999; truncating the
        // bare product would pay 28 fen. The small bias only absorbs that representation error.
        const double fen = static_cast<double>(config.reward) * 100.0;
        // For 0.29 the product is about 28.999999; adding 0.0001 passes 29, so 29 fen are paid.
        return static_cast<int>(std::trunc(fen + (fen >= 0 ? 1e-4 : -1e-4)));
    }
    return 0;
}

long long TreasureBoxConfig::TotalWeight() const {
    long long sum = 0;
    for (const auto& config : TreasureBoxRewardConfigs) sum += config.weight;
    return sum;
}

int TreasureBoxConfig::WaterForDraw(long long r) const {
    long long t = 0;
    for (const auto& config : TreasureBoxRewardConfigs) {
        // With weights 10 and 30, r = 10 misses the first range, 0 to 9, and falls in the second,
        // 10 to 39. A zero weight makes an empty range that is never drawn.
        if (t <= r && r < t + config.weight) return config.water;
        t += config.weight;
    }
    return 0;
}

int TreasureBoxConfig::GetRandomWater() const {
    const long long sum = TotalWeight();
    if (sum <= 0) return 0;
    thread_local std::mt19937_64 generator{std::random_device{}()};
    // Both bounds are inclusive, hence sum - 1; the check above keeps the range from being empty.
    std::uniform_int_distribution<long long> draw(0, sum - 1);
    return WaterForDraw(draw(generator));
}

void TreasureBoxConfig::GetRewardByOpenCount(int OpenCount, int& type, int& amount) const {
    // The table counts openings from 1, so 0 earlier ones ask for opening 1.
    const int cash = GetCashRewardByOpenCount(OpenCount + 1);
    if (cash > 0) {
        type = 1;
        amount = cash;
        return;
    }
    type = 0;
    amount = GetRandomWater();
}
