/*
 * Passes one registry to each leaderboard component's own RegisterType; a further component that
 * the content names needs its call added here.
 */
#include "client/rewards/leaderboard/LeaderboardComponentTypes.h"

#include "client/rewards/leaderboard/LeaderboardItem.h"
#include "client/rewards/leaderboard/UILeaderboard.h"
#include "client/rewards/leaderboard/UILeaderboardRewardPopup.h"

void RegisterLeaderboardComponentTypes(engine::ComponentRegistry& registry) {
    LeaderboardItem::RegisterType(registry);
    UILeaderboard::RegisterType(registry);
    UILeaderboardRewardPopup::RegisterType(registry);
}
