// The pasture: watering, cows and their production tasks, the tree-age milk rewards, reward
// submission with its caps, and the lucky wheel's counters.
#include <algorithm>
#include <array>

#include "devserver/Database.h"
#include "devserver/GameRules.h"
#include "devserver/ServerClock.h"

namespace devserver {

namespace {

// Turns poured water into counters and the counters into rewards. Feed moves grams from the user's
// water into lifetime totals and the day's counters, which the cow tasks, the timed rewards and
// BuildPastureInfo read back. Submit takes amounts named by the client and checks them against a
// cap or the day's watering before it pays. State for one day lives in daily counters found by
// name, and one-time rewards are claims, so a name must be spelled alike wherever it is used;
// feed_quantity is also what the leaderboard ranks by.
constexpr int64_t kMaxFeedGrams = 10000;
// Counts waterings, not grams: five small ones are enough.
constexpr int64_t kTodayRewardFeeds = 5;
constexpr int64_t kTodayRewardHour = 12;  // local time from which today's timed reward opens
// In grams. Pouring more than this in a day no longer raises today's reward, which therefore ends
// at 300.
constexpr int64_t kTodayRewardQuantityCap = 2000;
constexpr int64_t kWheelFreeSpinsPerDay = 3;
// The wheel page lets a player spin once for each free spin and then once after each rewarded
// video, and videos stop at 30 a day (/api/user/rv): a lower cap would refuse prizes the page
// has already shown.
constexpr int64_t kWheelSpinsPerDay = kWheelFreeSpinsPerDay + 30;
// The multiplier that doubling cards build up stops here, so a wheel water prize can be at most 50
// * 5 = 250.
constexpr int64_t kMaxGrassTimes = 5;

struct YieldTask {
    int id;
    const char* title;
    int needFeeds;
    int rewardCows;
};
// The needs are lifetime totals and are not spent, so 200 waterings complete the first two tasks.
// The ids are claim keys and must keep their meaning.
constexpr std::array<YieldTask, 4> kYieldTasks{{
    {1, "累计浇水50次", 50, 1},
    {2, "累计浇水200次", 200, 1},
    {3, "累计浇水500次", 500, 1},
    {4, "累计浇水1000次", 1000, 1},
}};

// `text` is the amount in yuan without its unit: the client writes "元" after it.
struct TreeAgeMilestone {
    int id;
    int milk;
    int rewardCash;
    const char* text;
};
// rewardCash is in fen and text is the same sum in yuan, 30 beside "0.3", so the two have to be
// changed together.
constexpr std::array<TreeAgeMilestone, 5> kTreeAgeMilestones{{
    {1, 10, 30, "0.3"},
    {2, 50, 50, "0.5"},
    {3, 100, 100, "1"},
    {4, 300, 200, "2"},
    {5, 1000, 500, "5"},
}};

// Starts at 100 and adds a tenth of the grams, rounded down: 1550 grams give 255, and 2000 or more
// give 300.
int64_t TodayRewardAmount(int64_t todayQuantity) {
    return 100 + std::min(todayQuantity, kTodayRewardQuantityCap) / 10;
}

// Half of yesterday's grams, held between 1 and 500. The edges meet without a jump: 1001 / 2 is
// 500, the same as above the limit, and 3 grams give 1 while 4 give 2.
int64_t YesterdayRewardAmount(int64_t yesterdayQuantity) {
    if (yesterdayQuantity > 1001) return 500;
    if (yesterdayQuantity < 4) return 1;
    return yesterdayQuantity / 2;
}

engine::Json PastureInfo(RouteContext& ctx) {
    return engine::ToJson(BuildPastureInfo(ctx));
}

engine::Json Feed(RouteContext& ctx) {
    auto request = ctx.Read<FeedRequest>();
    // The lower bound matters as much as the upper one: a negative amount would pass the balance
    // check below and then add water.
    int64_t grams = RequireRange(request.grass, 1, kMaxFeedGrams, "grass");
    auto& u = ctx.User();
    if (grams > u.grass) throw BusinessError(codes::kNotEnoughWater, "水滴不足");
    u.grass -= grams;
    u.total_grass_value += grams;
    u.total_feed_count += 1;
    // AddDaily returns the count including this watering, and the side effects below are given
    // that number.
    int64_t todayCount = AddDaily(ctx.db, u.id, ctx.today, "feed_count", 1);
    AddDaily(ctx.db, u.id, ctx.today, "feed_quantity", grams);
    FeedResponse response;
    // Runs before the reply is filled, so the water and the pasture info sent back are read after
    // it.
    response.reward_draw_count = ApplyFeedSideEffects(ctx, todayCount);
    response.grass = static_cast<int>(u.grass);
    response.pasture_info = BuildPastureInfo(ctx);
    return engine::ToJson(response);
}

// Moves one cow from the adoptable ones to the pasture. Both checks come before either count
// changes, so a refusal loses no cow.
engine::Json Adopt(RouteContext& ctx) {
    auto& u = ctx.User();
    if (u.adoptable_cows <= 0) throw BusinessError(codes::kNoCowToAdopt, "没有可领养的奶牛");
    if (u.cow_count >= kLandCount) throw BusinessError(codes::kPastureFull, "牧场已满");
    u.adoptable_cows -= 1;
    u.cow_count += 1;
    return engine::ToJson(BuildPastureInfo(ctx));
}

std::vector<DrawRewardItem> YieldTaskList(RouteContext& ctx) {
    std::vector<DrawRewardItem> list;
    for (const auto& task : kYieldTasks) {
        DrawRewardItem item;
        item.id = task.id;
        item.title = task.title;
        item.need_count = task.needFeeds;
        item.reward_cow_count = task.rewardCows;
        // Progress is cut off at the need: after 730 waterings the list shows 50, 200, 500 and 730
        // of 1000. The comparison for the status still comes out the same.
        item.current_count = static_cast<int>(std::min<int64_t>(ctx.User().total_feed_count, task.needFeeds));
        item.status = ClaimStatus(ctx, "yield_task", task.id, item.current_count >= task.needFeeds);
        list.push_back(item);
    }
    return list;
}

engine::Json YieldInfo(RouteContext& ctx) {
    RewardInfoResponse response;
    response.cow_count = static_cast<int>(ctx.User().adoptable_cows);
    response.task_list = YieldTaskList(ctx);
    return engine::ToJson(response);
}

engine::Json YieldDraw(RouteContext& ctx) {
    auto request = ctx.Read<DrawRewardRequest>();
    const auto* task = &RequireEntry(kYieldTasks, request.task_id, "task_id");
    auto& u = ctx.User();
    // Tests the uncut total and claims before the cow is added, so a task pays once.
    ClaimOnce(ctx, "yield_task", task->id, u.total_feed_count >= task->needFeeds, codes::kTaskNotDone, "任务未完成");
    // The cow is not in the pasture yet; Adopt puts it there, and it can wait here while the land
    // is full.
    u.adoptable_cows += task->rewardCows;
    DrawRewardResponse response;
    response.cow_count = static_cast<int>(u.adoptable_cows);
    response.reward_cow_count = task->rewardCows;
    response.task_list = YieldTaskList(ctx);
    return engine::ToJson(response);
}

engine::Json TreeAgeRewards(RouteContext& ctx) {
    TreeAgeRewardInfoResponse response;
    for (const auto& m : kTreeAgeMilestones) {
        // Compares the lifetime total of milk, not the balance in u.milk, so spending does not
        // take a milestone away.
        response.items.push_back(TreeAgeReward{m.id, m.milk, m.rewardCash, m.text,
                                               ClaimStatus(ctx, "tree_age", m.id, ctx.User().total_milk >= m.milk)});
    }
    return engine::ToJson(response);
}

engine::Json TreeAgeDraw(RouteContext& ctx) {
    auto request = ctx.Read<TreeAgeRewardDrawRequest>();
    const auto* m = &RequireEntry(kTreeAgeMilestones, request.reward_id, "reward_id");
    auto& u = ctx.User();
    ClaimOnce(ctx, "tree_age", m->id, u.total_milk >= m->milk, codes::kRewardNotReached, "尚未达到领取条件");
    u.cash += m->rewardCash;
    return engine::ToJson(TreeAgeRewardDrawResponse{static_cast<int>(u.cash)});
}

// Each allowed (type, source) pair: the largest amount one submit may carry and how many
// submits a day it may make. Pairs that need more than a cap are handled in Submit.
struct RewardCap {
    int type;
    int source;
    int64_t maxAmount;
    int64_t perDay;
};
// A perDay of 0 means that no counter is kept for the pair itself: SpendWheelSpin limits the rows
// of source 2, and the first_milk claim limits the last one. Water from sources 4 and 5 is missing
// because its limit depends on the grams poured and no fixed cap fits.
constexpr std::array<RewardCap, 10> kRewardCaps{{
    {3, 1, 200, 30},  // water for a rewarded video
    {3, 2, 50, 0},    // wheel water, times the multiplier; counted as wheel spins
    {1, 2, 200, 0},   // wheel cash (fen)
    {2, 2, 10, 0},    // wheel fruit
    {4, 2, 1, 0},     // wheel doubling card
    {3, 3, 500, 10},  // treasure box water
    {1, 3, 200, 10},  // treasure box cash (fen)
    {2, 8, 200, 20},  // fruit for a completed growth level
    {2, 0, 100, 50},  // fruit picked from the tree
    {8, 7, 4, 0},     // the first milk harvest, once per account
}};

void SpendWheelSpin(RouteContext& ctx) {
    auto& u = ctx.User();
    int64_t spins = GetDaily(ctx.db, u.id, ctx.today, "wheel_spins");
    // With 3 free spins and 30 videos, the 33rd spin passes and the 34th is refused.
    if (spins >= kWheelSpinsPerDay) throw BusinessError(codes::kRewardOverLimit, "今日转盘次数已用完");
    SetDaily(ctx.db, u.id, ctx.today, "wheel_spins", spins + 1);
    // Free spins are used up first: the first three spins of a day raise both counters, later ones
    // only wheel_spins.
    if (GetDaily(ctx.db, u.id, ctx.today, "wheel_free_used") < kWheelFreeSpinsPerDay) {
        AddDaily(ctx.db, u.id, ctx.today, "wheel_free_used", 1);
    }
    u.wheel_total_count += 1;
}

int WheelFreeCount(RouteContext& ctx) {
    int64_t used = GetDaily(ctx.db, ctx.User().id, ctx.today, "wheel_free_used");
    // Stays at 0 even if the stored count should exceed the current allowance, for instance after
    // the constant is lowered.
    return static_cast<int>(std::max<int64_t>(0, kWheelFreeSpinsPerDay - used));
}

engine::Json Submit(RouteContext& ctx) {
    auto request = ctx.Read<RewardSubmitRequest>();
    auto cap = std::find_if(kRewardCaps.begin(), kRewardCaps.end(),
                            [&](const auto& c) { return c.type == request.reward_type && c.source == request.source; });
    // For these two sources cap is the end iterator, so the timed branches below must not read
    // through it.
    bool timed = request.reward_type == 3 && (request.source == 4 || request.source == 5);
    if (cap == kRewardCaps.end() && !timed) {
        throw BusinessError(codes::kRewardNotAllowed, "不支持的奖励类型或来源");
    }
    // A wide first check that mainly keeps out zero and negative amounts, which would pass the
    // upper limits below. The real limit follows in each branch.
    int64_t amount = RequireRange(request.reward, 1, 1000000, "reward");
    auto& u = ctx.User();

    if (timed && request.source == 4) {
        int64_t yesterday = GetDaily(ctx.db, u.id, ctx.today - 1, "feed_quantity");
        if (yesterday <= 0) throw BusinessError(codes::kRewardNotReady, "昨日没有浇水");
        if (GetDaily(ctx.db, u.id, ctx.today, "yesterday_reward") != 0)
            throw BusinessError(codes::kAlreadyCollected, "奖励已领取");
        // The client names the amount and may ask for less than the limit; it is credited as
        // asked, and the rest is lost once the flag is set.
        if (amount > YesterdayRewardAmount(yesterday)) throw BusinessError(codes::kRewardOverLimit, "奖励数额超出范围");
        // Stored under today, the day of collecting, although the grams are yesterday's. Tomorrow
        // starts without the flag and can collect for today.
        SetDaily(ctx.db, u.id, ctx.today, "yesterday_reward", 1);
        u.grass += amount;
    } else if (timed) {
        if (GetDaily(ctx.db, u.id, ctx.today, "today_reward") != 0)
            throw BusinessError(codes::kAlreadyCollected, "奖励已领取");
        // Both conditions must hold, so five early waterings still wait for the hour. The day
        // start and the current time are in seconds, hence 3600 per hour.
        if (GetDaily(ctx.db, u.id, ctx.today, "feed_count") < kTodayRewardFeeds ||
            ctx.now < ServerClock::DayStart(ctx.today) + kTodayRewardHour * 3600) {
            throw BusinessError(codes::kRewardNotReady, "还不能领取");
        }
        // The limit follows the grams poured up to now. Collecting sets the flag, so water poured
        // later that day no longer raises the reward.
        int64_t quantity = GetDaily(ctx.db, u.id, ctx.today, "feed_quantity");
        if (amount > TodayRewardAmount(quantity)) throw BusinessError(codes::kRewardOverLimit, "奖励数额超出范围");
        SetDaily(ctx.db, u.id, ctx.today, "today_reward", 1);
        u.grass += amount;
    } else {
        int64_t maxAmount = cap->maxAmount;
        // Only wheel water is multiplied: with a multiplier of 3 up to 150 is accepted. The
        // multiplier is reset further down, after this check has used it.
        if (cap->type == 3 && cap->source == 2) maxAmount *= u.wheel_grass_times;
        if (amount > maxAmount) throw BusinessError(codes::kRewardOverLimit, "奖励数额超出范围");
        if (cap->perDay > 0) {
            // Each pair counts on its own, for example under "submit_3_1" for video water, so one
            // kind of reward does not use up another's allowance.
            std::string counter = "submit_" + std::to_string(cap->type) + "_" + std::to_string(cap->source);
            // The new total includes this submit, so with a perDay of 30 the 30th passes and the
            // 31st is refused.
            if (AddDaily(ctx.db, u.id, ctx.today, counter.c_str(), 1) > cap->perDay) {
                throw BusinessError(codes::kRewardOverLimit, "今日奖励已达上限");
            }
        }
        // Every wheel prize costs a spin, whether cash, fruit, water or a card, and the spin is
        // taken only after the amount was accepted.
        if (cap->source == 2) SpendWheelSpin(ctx);
        if (cap->source == 3) AddDaily(ctx.db, u.id, ctx.today, "box_draws", 1);
        switch (request.reward_type) {
            case 1:
                u.cash += amount;
                break;
            case 2:
                GrantFruit(u, amount);
                break;
            case 3:
                u.grass += amount;
                if (cap->source == 2) u.wheel_grass_times = 1;  // a water prize uses up the multiplier
                break;
            case 4:
                // The table allows an amount of 1 per card, so from 1 it takes four cards to reach
                // 5; a further card costs its spin and changes nothing.
                u.wheel_grass_times = std::min(u.wheel_grass_times + amount, kMaxGrassTimes);
                break;
            case 8:
                // The claim has the fixed key 1 instead of a day, which makes it once per account
                // and not once a day.
                if (HasClaim(ctx.db, u.id, "first_milk", 1))
                    throw BusinessError(codes::kAlreadyCollected, "奖励已领取");
                AddClaim(ctx.db, u.id, "first_milk", 1);
                GrantFruit(u, amount);
                u.adoptable_cows += 1;  // the first harvest leads straight to adopting a cow
                break;
            // A new type added to kRewardCaps needs its own case above, or its submits would be
            // counted and pay nothing.
            default:
                break;
        }
    }

    // Filled after whichever branch ran, so the balances and flags include this submit.
    RewardSubmitResponse response;
    response.cash = static_cast<int>(u.cash);
    response.grass = static_cast<int>(u.grass);
    response.milk = static_cast<int>(u.milk);
    response.wheel_total_count = static_cast<int>(u.wheel_total_count);
    response.wheel_free_count = WheelFreeCount(ctx);
    response.wheel_water_times = static_cast<int>(u.wheel_grass_times);
    response.draw_box_reward_count = static_cast<int>(GetDaily(ctx.db, u.id, ctx.today, "box_draws"));
    response.has_draw_yesterday_grass_reward = static_cast<int>(GetDaily(ctx.db, u.id, ctx.today, "yesterday_reward"));
    response.has_draw_today_grass_reward = static_cast<int>(GetDaily(ctx.db, u.id, ctx.today, "today_reward"));
    return engine::ToJson(response);
}

engine::Json WheelInfo(RouteContext& ctx) {
    auto& u = ctx.User();
    WheelInfoResponse response;
    response.total_count = static_cast<int>(u.wheel_total_count);
    response.free_count = WheelFreeCount(ctx);
    response.grass_times = static_cast<int>(u.wheel_grass_times);
    return engine::ToJson(response);
}

}  // namespace

// Also sent back by Feed and Adopt, which call it after their changes so that the client can
// redraw the whole pasture from one reply.
CowInfoResponse BuildPastureInfo(RouteContext& ctx) {
    auto& u = ctx.User();
    CowInfoResponse info;
    // Lands are numbered from 1 and filled from the front: with 2 cows, lands 1 and 2 are marked 1
    // and the others 0.
    for (int land = 1; land <= kLandCount; ++land) info.cow_list.push_back(CowList{land, land <= u.cow_count ? 1 : 0});
    int64_t todayQuantity = GetDaily(ctx.db, u.id, ctx.today, "feed_quantity");
    info.total_grass_value = static_cast<int>(u.total_grass_value);
    info.total_feed_count = static_cast<int>(u.total_feed_count);
    info.today_feed_count = static_cast<int>(GetDaily(ctx.db, u.id, ctx.today, "feed_count"));
    info.total_feed_quantity = static_cast<int>(u.total_grass_value);
    info.today_feed_quantity = static_cast<int>(todayQuantity);
    info.yesterday_feed_quantity = static_cast<int>(GetDaily(ctx.db, u.id, ctx.today - 1, "feed_quantity"));
    // Cut off at the same cap as in TodayRewardAmount, so the client can work out the same reward
    // from it.
    info.today_reward_feed_quantity = static_cast<int>(std::min(todayQuantity, kTodayRewardQuantityCap));
    info.has_draw_yesterday_grass_reward = static_cast<int>(GetDaily(ctx.db, u.id, ctx.today, "yesterday_reward"));
    info.has_draw_today_grass_reward = static_cast<int>(GetDaily(ctx.db, u.id, ctx.today, "today_reward"));
    // The moment today's reward opens, from the same sum that Submit checks against; the two must
    // stay alike.
    info.today_reward_can_draw_time = static_cast<int>(ServerClock::DayStart(ctx.today) + kTodayRewardHour * 3600);
    info.draw_box_reward_count = static_cast<int>(GetDaily(ctx.db, u.id, ctx.today, "box_draws"));
    info.today_get_grass = info.has_draw_yesterday_grass_reward;
    return info;
}

void AddPastureRoutes(RouteTable& table) {
    table.Add("/api/pasture/info", PastureInfo);
    table.Add("/api/pasture/feed", Feed);
    table.Add("/api/pasture/adopt", Adopt);
    table.Add("/api/pasture/yield/info", YieldInfo);
    table.Add("/api/pasture/yield/draw_reward", YieldDraw);
    table.Add("/api/milk/rewards", TreeAgeRewards);
    table.Add("/api/milk/draw_reward", TreeAgeDraw);
    table.Add("/api/reward/submit", Submit);
    table.Add("/api/wheel/info", WheelInfo);
}

}  // namespace devserver
