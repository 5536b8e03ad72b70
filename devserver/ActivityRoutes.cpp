// The collect-phone activity (sign-in days, pieces, draws) and the clock-in ladder with its
// wheel and timed withdrawal chance; and what a watering books in them and in partner energy.
#include <algorithm>
#include <array>
#include <cstdio>

#include "devserver/Database.h"
#include "devserver/GameRules.h"
#include "devserver/ServerClock.h"
#include "engine/crypto/SecureRandom.h"

namespace devserver {

namespace {

// Caps two separate daily counters: draws earned by feeding (ApplyFeedSideEffects) and draws spent
// on the wheel (PhoneWheelSpin). The draw that comes with a sign-in is not counted as granted, so
// a player can hold more draws than one day lets them spend.
constexpr int64_t kPhoneDrawsPerDay = 5;
constexpr int64_t kFeedsPerPhoneDraw = 10;
constexpr int64_t kFeedsPerEnergy = 10;
constexpr int kPiecesNeeded = 100;
constexpr int64_t kWithdrawChanceSeconds = 3600;

// `weight` is relative to the sum of its own wheel; both wheels below happen to add up to 100.
// `title` and `text` are filled in only for the clock-in wheel, whose reward list sends them.
struct WeightedPrize {
    int id;
    int rewardType;
    int reward;
    int weight;
    const char* title;
    const char* text;
};

// reward_type 7 phone pieces, 6 red-packet pieces, 2 fruit.
constexpr std::array<WeightedPrize, 8> kPhoneWheel{{
    {1, 7, 1, 20, "", ""},
    {2, 6, 1, 20, "", ""},
    {3, 2, 10, 15, "", ""},
    {4, 7, 2, 12, "", ""},
    {5, 6, 2, 12, "", ""},
    {6, 2, 20, 10, "", ""},
    {7, 7, 5, 6, "", ""},
    {8, 6, 5, 5, "", ""},
}};
// Indexed by sign-in day minus one. The length must stay in step with the `% 7` in PhoneSignIn and
// the loop to 7 in PhoneInfo.
constexpr std::array<int, 7> kSignInPieces{1, 1, 2, 2, 3, 3, 5};

// reward_type 1 cash (fen), 2 fruit, 5 a withdrawal chance (fen).
constexpr std::array<WeightedPrize, 8> kClockInWheel{{
    {1, 1, 10, 20, "现金红包", "0.1元"},
    {2, 2, 10, 20, "水果", "水果×10"},
    {3, 5, 30, 15, "提现机会", "0.3元"},
    {4, 1, 20, 12, "现金红包", "0.2元"},
    {5, 2, 20, 12, "水果", "水果×20"},
    {6, 1, 50, 6, "现金红包", "0.5元"},
    {7, 2, 5, 10, "水果", "水果×5"},
    {8, 5, 50, 5, "提现机会", "0.5元"},
}};

// Claims are stored under `id`, so changing an id detaches players from what they have earned or
// collected. `rewardCash` is in fen.
struct ClockInTask {
    int id;
    const char* title;
    int needDays;
    int rewardCash;
};
// The order matters: TaskInProgress takes the first uncollected row, so the rows must stay sorted
// from the shortest streak to the longest.
constexpr std::array<ClockInTask, 5> kClockInTasks{{
    {1, "打卡1天", 1, 30},
    {2, "连续打卡3天", 3, 100},
    {3, "连续打卡7天", 7, 300},
    {4, "连续打卡15天", 15, 800},
    {5, "连续打卡30天", 30, 2000},
}};

// Weighted pick: one roll below the total weight walks the table, taking off each weight it
// passes. On the phone wheel a roll of 42 drops to 22, then to 2, which is below 15, so prize 3 is
// returned. The reference points into the caller's wheel.
template <size_t N>
const WeightedPrize& Spin(const std::array<WeightedPrize, N>& wheel) {
    int total = 0;
    for (const auto& p : wheel) total += p.weight;
    int64_t roll = engine::SecureRandomInt(0, total - 1);
    for (const auto& p : wheel) {
        if (roll < p.weight) return p;
        roll -= p.weight;
    }
    // Not reached while the roll is below the total; it gives every path a return value.
    return wheel.back();
}

// Prints the fewest decimals that keep the amount exact: 2000 fen gives "20", 30 gives "0.3" and
// 125 gives "1.25".
std::string YuanText(int64_t fen) {
    char buffer[32];
    if (fen % 100 == 0)
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(fen / 100));
    else if (fen % 10 == 0)
        std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(fen) / 100.0);
    else
        std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(fen) / 100.0);
    return buffer;
}

// ---- Collect-phone ----

struct PhoneState {
    int sign_in_days, can_sign_in, phone_debris_count, red_packet_debris_count, draw_count, today_can_draw_count;
};

// Takes a snapshot of the player row and the daily counters. Handlers that change either must call
// it afterwards, as PhoneSignIn and PhoneWheelSpin do, or the response shows the old state.
PhoneState ReadPhone(RouteContext& ctx) {
    auto& u = ctx.User();
    PhoneState s{};
    s.sign_in_days = static_cast<int>(u.phone_sign_in_days);
    s.can_sign_in = GetDaily(ctx.db, u.id, ctx.today, "phone_signed") == 0 ? 1 : 0;
    s.phone_debris_count = static_cast<int>(u.phone_debris);
    s.red_packet_debris_count = static_cast<int>(u.red_packet_debris);
    s.draw_count = static_cast<int>(u.phone_draw_count);
    // Clamped because the admin API can set the used counter above the cap: 7 used would otherwise
    // give 5 - 7 = -2.
    s.today_can_draw_count = static_cast<int>(
        std::max<int64_t>(0, kPhoneDrawsPerDay - GetDaily(ctx.db, u.id, ctx.today, "phone_draws_used")));
    return s;
}

// The info, sign-in and spin responses share these six member names, so one template fills them
// all. A new PhoneState member reaches the client only if it is copied here.
template <class T>
void CopyPhone(const PhoneState& s, T& out) {
    out.sign_in_days = s.sign_in_days;
    out.can_sign_in = s.can_sign_in;
    out.phone_debris_count = s.phone_debris_count;
    out.red_packet_debris_count = s.red_packet_debris_count;
    out.draw_count = s.draw_count;
    out.today_can_draw_count = s.today_can_draw_count;
}

engine::Json PhoneCanDraw(RouteContext& ctx) {
    auto s = ReadPhone(ctx);
    // An open sign-in is enough by itself, since signing in also grants a draw. A stored draw
    // counts only while the day's cap leaves room.
    bool can = s.can_sign_in == 1 || (s.draw_count > 0 && s.today_can_draw_count > 0);
    return engine::ToJson(CanDrawResponse{can ? 1 : 0});
}

engine::Json PhoneInfo(RouteContext& ctx) {
    PhoneInfoResponse response;
    CopyPhone(ReadPhone(ctx), response);
    response.config.need_phone_debris_count = kPiecesNeeded;
    response.config.need_red_packet_debris_count = kPiecesNeeded;
    for (const auto& p : kPhoneWheel)
        response.config.wheel_rewards.push_back(WheelRewards{p.id, p.rewardType, p.reward});
    for (int day = 1; day <= 7; ++day)
        response.config.sign_in_rewards.push_back(SigninRewards{day, kSignInPieces[day - 1]});
    return engine::ToJson(response);
}

engine::Json PhoneSignIn(RouteContext& ctx) {
    auto& u = ctx.User();
    if (GetDaily(ctx.db, u.id, ctx.today, "phone_signed") != 0)
        throw BusinessError(codes::kAlreadySignedIn, "今日已签到");
    SetDaily(ctx.db, u.id, ctx.today, "phone_signed", 1);
    // A week of sign-ins is one round; the eighth starts the next round at day one.
    u.phone_sign_in_days = u.phone_sign_in_days % 7 + 1;
    // The day is 1 to 7 at this point, so the index is 0 to 6. With 3 stored days the new day is
    // 4, which pays 2 pieces.
    int pieces = kSignInPieces[static_cast<size_t>(u.phone_sign_in_days - 1)];
    u.phone_debris += pieces;
    u.phone_draw_count += 1;
    SignInResponse response;
    CopyPhone(ReadPhone(ctx), response);
    response.reward_phone_debris_count = pieces;
    return engine::ToJson(response);
}

engine::Json PhoneWheelSpin(RouteContext& ctx) {
    auto& u = ctx.User();
    // Two limits apply: the stock of draws, which carries over between days, and the number spent
    // today. Each has its own error code, and both are checked before anything changes.
    if (u.phone_draw_count <= 0) throw BusinessError(codes::kNoDrawLeft, "没有抽奖次数");
    if (GetDaily(ctx.db, u.id, ctx.today, "phone_draws_used") >= kPhoneDrawsPerDay) {
        throw BusinessError(codes::kNoDrawToday, "今日抽奖次数已用完");
    }
    AddDaily(ctx.db, u.id, ctx.today, "phone_draws_used", 1);
    u.phone_draw_count -= 1;
    const auto& prize = Spin(kPhoneWheel);
    // A prize type that none of these three tests matches would be reported to the player but pay
    // nothing, so a new type in the table needs a line here.
    if (prize.rewardType == 7) u.phone_debris += prize.reward;
    if (prize.rewardType == 6) u.red_packet_debris += prize.reward;
    if (prize.rewardType == 2) GrantFruit(u, prize.reward);
    WheelSpinResponse response;
    CopyPhone(ReadPhone(ctx), response);
    response.reward_id = prize.id;
    response.reward_type = prize.rewardType;
    response.reward = prize.reward;
    return engine::ToJson(response);
}

// ---- Clock-in ----

const ClockInTask* TaskInProgress(RouteContext& ctx) {
    // Finds the first task in table order whose reward has not been collected; null once all are
    // collected, which callers must handle. The pointer refers to the static table, so
    // BuildClockInInfo can compare it by address.
    for (const auto& task : kClockInTasks) {
        if (!HasClaim(ctx.db, ctx.User().id, "clock_task", task.id)) return &task;
    }
    return nullptr;
}

// 3 means a withdrawal chance is still running, 0 not clocked in today, 1 a spin is open, 2
// already spun today. The chance is tested first, so one won shortly before the day changes still
// shows as 3 the next day. It ends exactly at `withdraw_chance_until`, as the comparison is
// strict.
int WheelStatus(RouteContext& ctx) {
    auto& u = ctx.User();
    if (u.withdraw_chance_fen > 0 && u.withdraw_chance_until > ctx.now) return 3;
    if (u.clock_in_last_day != ctx.today) return 0;
    return GetDaily(ctx.db, u.id, ctx.today, "clock_wheel_spun") != 0 ? 2 : 1;
}

engine::Json ClockInInfoRoute(RouteContext& ctx) {
    return engine::ToJson(BuildClockInInfo(ctx));
}

engine::Json ClockInWheelRewards(RouteContext&) {
    ClockInWheelInfo info;
    for (const auto& p : kClockInWheel) info.items.push_back(ClockInWheelInfoItem{p.id, p.title, p.text});
    return engine::ToJson(info);
}

engine::Json ClockInWheelSpin(RouteContext& ctx) {
    auto request = ctx.Read<ClockInWheelSpinRequest>();
    const auto* task = TaskInProgress(ctx);
    // `request.id` names the task in progress, not a prize. A player who has collected every task
    // has none, so the wheel is closed to them too.
    if (!task || request.id != task->id)
        throw BusinessError(codes::kBadParameter, "bad parameter: id is not the task in progress");
    if (WheelStatus(ctx) != 1) throw BusinessError(codes::kClockInWheelClosed, "今日不可抽奖");
    auto& u = ctx.User();
    SetDaily(ctx.db, u.id, ctx.today, "clock_wheel_spun", 1);
    const auto& prize = Spin(kClockInWheel);
    if (prize.rewardType == 5) {
        // This prize adds no cash. It records an amount that ClockInWithdrawRoute may take from
        // the balance within the next hour, and WheelStatus reports 3 until then.
        u.withdraw_chance_fen = prize.reward;
        u.withdraw_chance_until = ctx.now + kWithdrawChanceSeconds;
    } else if (prize.rewardType == 1) {
        u.cash += prize.reward;
    } else {
        // The clock-in popups only show the prize, so the spin itself pays it.
        GrantFruit(u, prize.reward);
    }
    ClockInWheelSpinInfo info{static_cast<int>(u.cash), static_cast<int>(u.milk), prize.id, prize.rewardType,
                              prize.reward};
    return engine::ToJson(info);
}

engine::Json ClockInDraw(RouteContext& ctx) {
    auto request = ctx.Read<ClockInDrawRewardRequest>();
    auto& u = ctx.User();
    const auto* task = TaskInProgress(ctx);
    // Two claims work together: "clock_ready" is set by ApplyFeedSideEffects when the streak is
    // reached, and "clock_task" is set below when the reward is paid. The second moves
    // TaskInProgress on, so repeating the same id is refused.
    if (!task || request.id != task->id || !HasClaim(ctx.db, u.id, "clock_ready", task->id)) {
        throw BusinessError(codes::kRewardNotReady, "奖励不可领取");
    }
    AddClaim(ctx.db, u.id, "clock_task", task->id);
    u.cash += task->rewardCash;
    ClockInDrawRewardInfo info;
    info.cash = static_cast<int>(u.cash);
    info.reward_cash = task->rewardCash;
    // Built after the claim and the payment, so the collected task is gone from the list and the
    // next one is current.
    info.clock_in_info = BuildClockInInfo(ctx);
    return engine::ToJson(info);
}

engine::Json ClockInWithdrawRoute(RouteContext& ctx) {
    auto request = ctx.Read<ClockInWithdrawRequest>();
    RequireAndroidId(request.android_id);
    auto& u = ctx.User();
    if (WheelStatus(ctx) != 3) throw BusinessError(codes::kWithdrawChanceGone, "提现机会已失效");
    RequireWechatBound(u);
    if (u.cash < u.withdraw_chance_fen) throw BusinessError(codes::kBalanceTooLow, "红包余额不足");
    // The money comes out of the player's cash balance. The chance is cleared only after
    // RecordWithdrawal has used its amount, and before BuildClockInInfo, which would otherwise
    // still report status 3.
    u.cash -= u.withdraw_chance_fen;
    RecordWithdrawal(ctx, "clock_in", "打卡提现", u.withdraw_chance_fen, request.android_id);
    u.withdraw_chance_fen = 0;
    u.withdraw_chance_until = 0;
    ClockInWithdraw response;
    response.cash = static_cast<int>(u.cash);
    response.clock_in_info = BuildClockInInfo(ctx);
    return engine::ToJson(response);
}

// Updates the partner by SQL because `ctx.User()` holds only the calling player. `counter` is the
// daily counter that tells the partner levels apart, "energy_l1" or "energy_l2".
void AddPartnerEnergy(RouteContext& ctx, int64_t userId, const char* counter) {
    auto update = ctx.db.Prepare(
        "UPDATE users SET cooperation_energy = cooperation_energy + 1, "
        "cooperation_energy_total = cooperation_energy_total + 1 WHERE id = ?1");
    update.Bind(1, userId);
    update.Run();
    AddDaily(ctx.db, userId, ctx.today, counter, 1);
}

}  // namespace

// Lists only the tasks not yet collected. The first of them is the current one and alone gets a
// status, a reward flag and the wheel state; the later ones keep the defaults of ClockInInfoItem.
ClockInInfo BuildClockInInfo(RouteContext& ctx) {
    auto& u = ctx.User();
    // A streak that missed a day is over, even before the next clock-in resets it.
    bool streakAlive = u.clock_in_last_day >= ctx.today - 1;
    // With a last clock-in on day 100 the streak still shows on day 101 and becomes 0 on day 102.
    // Only the reply is affected; the stored streak stays as it is.
    int streak = streakAlive ? static_cast<int>(u.clock_in_streak) : 0;
    ClockInInfo info;
    info.clock_in_day = streak;
    info.today_feed_count = static_cast<int>(GetDaily(ctx.db, u.id, ctx.today, "feed_count"));
    info.need_feed_count = static_cast<int>(kClockInFeedsPerDay);
    const auto* current = TaskInProgress(ctx);
    for (const auto& task : kClockInTasks) {
        if (HasClaim(ctx.db, u.id, "clock_task", task.id)) continue;
        ClockInInfoItem item;
        item.id = task.id;
        item.title = task.title;
        item.need_day = task.needDays;
        item.reward_cash = task.rewardCash;
        item.describe = "连续打卡" + std::to_string(task.needDays) + "天可领取" + YuanText(task.rewardCash) + "元红包";
        // Capped so that progress never passes the goal: a streak of 5 shows as 3 on the three-day
        // task.
        item.clock_in_day = std::min(streak, task.needDays);
        if (&task == current) {
            item.status = 1;
            item.reward_status = HasClaim(ctx.db, u.id, "clock_ready", task.id) ? 1 : 0;
            item.wheel_status = WheelStatus(ctx);
            if (item.wheel_status == 3) {
                item.withdraw_amount_text = YuanText(u.withdraw_chance_fen);
                item.withdraw_lose_time = static_cast<int>(u.withdraw_chance_until);
            }
        }
        info.items.push_back(item);
    }
    return info;
}

// Expects the day's feed count after the current feed, passed once for each count from 1 up. The
// clock-in tests for equality, so a skipped count would miss it and a repeated one would run it
// twice. Returns the number of phone draws granted, 0 or 1.
int ApplyFeedSideEffects(RouteContext& ctx, int64_t todayFeedCount) {
    auto& u = ctx.User();
    if (todayFeedCount == kClockInFeedsPerDay) {
        // The streak grows only if the last clock-in was yesterday; after a gap it restarts at 1.
        u.clock_in_streak = u.clock_in_last_day == ctx.today - 1 ? u.clock_in_streak + 1 : 1;
        u.clock_in_last_day = ctx.today;
        // A reached task stays collectable even if the streak breaks before it is collected.
        for (const auto& task : kClockInTasks) {
            // Runs at every clock-in, so tasks reached earlier are claimed again. A streak of 3
            // marks both the one-day and the three-day task.
            if (u.clock_in_streak >= task.needDays) AddClaim(ctx.db, u.id, "clock_ready", task.id);
        }
    }
    if (todayFeedCount % kFeedsPerEnergy == 0) {
        GrantEnergy(u, 1);
        AddDaily(ctx.db, u.id, ctx.today, "energy_self", 1);
        // Energy goes up at most two levels: to the player's inviter and to that inviter's own
        // inviter.
        if (u.inviter_id) {
            AddPartnerEnergy(ctx, *u.inviter_id, "energy_l1");
            if (auto inviter = FindUserById(ctx.db, *u.inviter_id); inviter && inviter->inviter_id) {
                AddPartnerEnergy(ctx, *inviter->inviter_id, "energy_l2");
            }
        }
    }
    // Feeds 10, 20, 30, 40 and 50 each grant a draw; from feed 60 on the counter has reached the
    // cap.
    if (todayFeedCount % kFeedsPerPhoneDraw == 0 &&
        GetDaily(ctx.db, u.id, ctx.today, "phone_draws_granted") < kPhoneDrawsPerDay) {
        AddDaily(ctx.db, u.id, ctx.today, "phone_draws_granted", 1);
        u.phone_draw_count += 1;
        return 1;
    }
    return 0;
}

void AddActivityRoutes(RouteTable& table) {
    table.Add("/api/collect_phone/can_draw", PhoneCanDraw);
    table.Add("/api/collect_phone/info", PhoneInfo);
    table.Add("/api/collect_phone/sign_in", PhoneSignIn);
    table.Add("/api/collect_phone/wheel_spin", PhoneWheelSpin);
    table.Add("/api/clock_in/info", ClockInInfoRoute);
    table.Add("/api/clock_in/wheel/rewards", ClockInWheelRewards);
    table.Add("/api/clock_in/wheel/spin", ClockInWheelSpin);
    table.Add("/api/clock_in/draw_reward", ClockInDraw);
    table.Add("/api/clock_in/withdraw", ClockInWithdrawRoute);
}

}  // namespace devserver
