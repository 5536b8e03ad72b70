/*
 * Water is 0 in the enum but 3 on the server, so a cast would not do.
 */
#include "client/game/RewardType.h"

std::optional<int> ServerRewardTypeOf(RewardType type) {
    switch (type) {
        case RewardType::Water:
            return 3;
        case RewardType::Cash:
            return 1;
        case RewardType::Fruit:
            return 2;
        default:
            return std::nullopt;
    }
}
