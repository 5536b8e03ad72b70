/*
 * Looks up a wheel entry by its list position.
 */
#include "client/game/LuckyWheelConfig.h"

#include <stdexcept>

const WheelRewardConfig& LuckyWheelConfig::GetWeightById(int id) const {
    // The sign is tested first, as a negative id would cast to a huge index.
    if (id < 0 || static_cast<std::size_t>(id) >= WheelRewardConfigs.size()) {
        throw std::out_of_range("the lucky wheel has no reward at position " + std::to_string(id));
    }
    return WheelRewardConfigs[static_cast<std::size_t>(id)];
}
