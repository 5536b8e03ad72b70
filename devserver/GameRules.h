// Rules shared between the route files: the pasture summary, what one watering sets off in
// the other activities, one-off claims, table lookups, balances and cash-outs. All of them
// run inside the request's transaction.
#pragma once

#include <cstdint>
#include <string>

#include "client/server/records.h"
#include "devserver/Route.h"

namespace devserver {

// Every balance and counter of a player: the client's records hold them as 32-bit integers,
// so a value above this would reach the player as another number.
inline constexpr int64_t kMaxPlayerValue = 2147483647;

inline constexpr int kLandCount = 5;
inline constexpr int64_t kClockInFeedsPerDay = 10;
inline constexpr int64_t kWechatAccountType = 2;  // account_type once bound to WeChat

CowInfoResponse BuildPastureInfo(RouteContext& ctx);

// Collect-phone draws granted by a watering (0 or 1), after the clock-in and the partner
// energy that the same watering earns have been booked.
int ApplyFeedSideEffects(RouteContext& ctx, int64_t todayFeedCount);

ClockInInfo BuildClockInInfo(RouteContext& ctx);
PartnerInfoRespond BuildPartnerInfo(RouteContext& ctx);

// The entry of a fixed table whose `id` is `id`, or null.
template <class Table>
const typename Table::value_type* FindEntry(const Table& table, int64_t id) {
    for (const auto& entry : table) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

// The same for an id from a request: an unknown one is a parameter error whose message
// names the member that carried it.
template <class Table>
const typename Table::value_type& RequireEntry(const Table& table, int64_t id, const char* member) {
    if (const auto* entry = FindEntry(table, id)) return *entry;
    throw BusinessError(codes::kBadParameter, std::string("bad parameter: unknown ") + member);
}

// A reward that is collected once: status 0 not reached, 1 collectable, 2 collected.
inline int ClaimStatus(RouteContext& ctx, const char* kind, int64_t item, bool reached) {
    if (HasClaim(ctx.db, ctx.User().id, kind, item)) return 2;
    return reached ? 1 : 0;
}

// Books the claim, or refuses: already collected, or `notReachedCode` while not reached.
inline void ClaimOnce(RouteContext& ctx, const char* kind, int64_t item, bool reached, int notReachedCode,
                      const char* notReachedMessage) {
    if (HasClaim(ctx.db, ctx.User().id, kind, item)) throw BusinessError(codes::kAlreadyCollected, "奖励已领取");
    if (!reached) throw BusinessError(notReachedCode, notReachedMessage);
    AddClaim(ctx.db, ctx.User().id, kind, item);
}

// Fruit a player earns also counts towards the fruit ever earned, which the tree-age
// milestones are measured by; spending fruit lowers only the balance.
inline void GrantFruit(UserState& u, int64_t amount) {
    u.milk += amount;
    u.total_milk += amount;
}

// Partner energy likewise: the total is what the inviter's partner list shows.
inline void GrantEnergy(UserState& u, int64_t amount) {
    u.cooperation_energy += amount;
    u.cooperation_energy_total += amount;
}

// The Android ID that the profile and the cash-out requests carry (it may be empty).
const std::string& RequireAndroidId(const std::string& androidId);

// Red packets and withdrawals are paid to the bound WeChat account: refuses with 20201 until
// the player has bound one.
void RequireWechatBound(const UserState& u);

// Books a cash-out of `fen` in the withdrawal records at the request's time and day. `kind`
// tells the partner withdrawals (one a day) from the clock-in ones.
void RecordWithdrawal(RouteContext& ctx, const char* kind, const char* title, int64_t fen,
                      const std::string& androidId);

// Yuan as the float of the partner records, from fen.
inline float Yuan(int64_t fen) {
    return static_cast<float>(fen) / 100.0f;
}

}  // namespace devserver
