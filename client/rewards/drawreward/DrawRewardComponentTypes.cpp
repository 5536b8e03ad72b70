/*
 * Gathers the lottery components' registrations in one call, so a caller needs only the registry.
 * Each class describes its own name, base and fields in its RegisterType; this code decides which
 * classes are registered and in what order, rows first, then the windows and the page.
 */
#include "client/rewards/drawreward/DrawRewardComponentTypes.h"

#include "client/rewards/drawreward/DrawRewardItem.h"
#include "client/rewards/drawreward/DrawRewardRecordItem.h"
#include "client/rewards/drawreward/DrawRewardYesterdayItem.h"
#include "client/rewards/drawreward/UIDrawReward.h"
#include "client/rewards/drawreward/UIDrawRewardRecord.h"
#include "client/rewards/drawreward/UIDrawRewardYesterday.h"

void RegisterDrawRewardComponentTypes(engine::ComponentRegistry& registry) {
    lottery::DrawRewardItem::RegisterType(registry);
    DrawRewardRecordItem::RegisterType(registry);
    DrawRewardYesterdayItem::RegisterType(registry);
    UIDrawRewardRecord::RegisterType(registry);
    UIDrawRewardYesterday::RegisterType(registry);
    UIDrawReward::RegisterType(registry);
}
