// Lotteries entered by watching videos and drawn once a day, and the daily watering
// leaderboard with its rewards for yesterday's places.
#include <algorithm>
#include <array>

#include "devserver/Database.h"
#include "devserver/GameRules.h"
#include "devserver/ServerClock.h"
#include "engine/crypto/SecureRandom.h"

namespace devserver {

namespace {

// Serves three lotteries and a leaderboard of grams watered, as handlers that AddLotteryRankRoutes
// puts into the route table. A lottery entry is a row per user, lottery and day: Participate fills
// it, DrawPastEntries settles it once its day is over, and DrawRewardRoute pays it. Its win_status
// runs from NULL (not drawn) to 0 (lost) or 1 (won), and from 1 to 2 once collected. The
// leaderboard stores no places; Ranking rebuilds them from the daily counters, the seeds and the
// neighbours whenever they are asked for. What a player has already collected there is kept as a
// claim under yesterday's day number.
struct Lottery {
    int id;
    const char* title;
    const char* priceText;
    const char* describe;
    const char* picture;  // the served picture (Pictures.h)
    int needRv;
    int fruitPrize;  // what a win pays, in fruit
};
// The ids are stored in lottery_entries, so an id must keep its meaning: Records drops rows whose
// id is no longer here.
constexpr std::array<Lottery, 3> kLotteries{{
    {1, "新鲜水果礼盒", "价值68元", "每日开奖，中奖后领取水果奖励", "fruitbox", 3, 300},
    {2, "纯牛奶一箱", "价值59元", "每日开奖，中奖后领取水果奖励", "milk", 2, 200},
    {3, "水果抽奖券", "价值5元", "免费参与，每日开奖", "ticket", 0, 50},
}};
// Chance in percent that an entry wins when its day is drawn; the admin interface seeds
// certain wins.
constexpr int64_t kWinPercent = 30;

// Bounds both the list that is sent and the last place that earns a reward, so a change here moves
// both.
constexpr int kRankListSize = 20;

// The neighbours who water every day when the configuration has them: a name, one of the
// served avatars and grams that follow from the day, so every look at a day agrees.
constexpr std::array<const char*, 12> kNeighbourNames{"果园小王", "浇水达人", "早起的鸟", "阳光牧场",
                                                      "小橙子",   "绿叶",     "老张",     "甜甜圈",
                                                      "向日葵",   "小番茄",   "麦田守望", "葡萄架下"};

// The first twelve neighbours take their names from the table; after that k = 12 becomes "邻居13",
// so any number of neighbours can be configured.
std::string NeighbourName(int k) {
    if (k < static_cast<int>(kNeighbourNames.size())) return kNeighbourNames[static_cast<size_t>(k)];
    return "邻居" + std::to_string(k + 1);
}

int64_t NeighbourGrams(int64_t day, int k) {
    // Unsigned 32-bit arithmetic, so the multiplications wrap instead of overflowing. Nothing but
    // the day and k goes in, which keeps a past day's ranking the same on every call.
    uint32_t h = static_cast<uint32_t>(day) * 2654435761u ^ static_cast<uint32_t>(k + 1) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    // The remainder is 0 to 4799, so a neighbour pours 200 to 4999 grams a day and is never
    // missing from the list.
    return 200 + h % 4800;
}

// The player's entry in a lottery today: videos watched so far and whether it counts yet.
// A lottery not touched today has no row, which reads as nothing watched.
struct TodayEntry {
    int64_t rvCount = 0;
    int64_t joined = 0;
};

TodayEntry EntryToday(RouteContext& ctx, int lotteryId) {
    auto s = ctx.db.Prepare(
        "SELECT rv_count, joined FROM lottery_entries WHERE user_id = ?1 AND lottery_id = ?2 AND day = ?3");
    s.Bind(1, ctx.User().id).Bind(2, lotteryId).Bind(3, ctx.today);
    if (!s.Step()) return {};
    return TodayEntry{s.Int(0), s.Int(1)};
}

// Used by List and again by Participate after its write, so both replies have the same shape and
// the second already shows the new count.
DrawRewardInfoResponse LotteryList(RouteContext& ctx) {
    DrawRewardInfoResponse response;
    for (const auto& l : kLotteries) {
        auto entry = EntryToday(ctx, l.id);
        response.items.push_back(DrawReward{l.id, l.title, l.priceText, l.describe, ctx.PictureUrl(l.picture), l.needRv,
                                            static_cast<int>(entry.rvCount), static_cast<int>(entry.joined)});
    }
    return response;
}

engine::Json List(RouteContext& ctx) {
    return engine::ToJson(LotteryList(ctx));
}

// Each call is one video watched for the lottery; the entry counts once enough were watched.
engine::Json Participate(RouteContext& ctx) {
    auto request = ctx.Read<DrawParticipateRequest>();
    const auto* lottery = &RequireEntry(kLotteries, request.lottery_id, "lottery_id");
    auto& u = ctx.User();
    auto entry = EntryToday(ctx, lottery->id);
    if (entry.joined != 0) throw BusinessError(codes::kAlreadyEntered, "今日已参与");
    // The count stops at needRv. With needRv 3, the calls store 1, 2 and 3, and the third sets
    // joined. With needRv 0, the first call stores min(1, 0) = 0 and joins at once, so a free
    // lottery still needs one call to enter.
    int64_t rv = std::min<int64_t>(entry.rvCount + 1, lottery->needRv);
    int joined = rv >= lottery->needRv ? 1 : 0;
    // Stores the count worked out above instead of adding to it in SQL. The conflict clause relies
    // on one row per user, lottery and day. It leaves win_status alone, as only a draw may set
    // that.
    auto upsert = ctx.db.Prepare(
        "INSERT INTO lottery_entries (user_id, lottery_id, day, rv_count, joined) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT (user_id, lottery_id, day) DO UPDATE SET rv_count = excluded.rv_count, joined = excluded.joined");
    upsert.Bind(1, u.id).Bind(2, lottery->id).Bind(3, ctx.today).Bind(4, rv).Bind(5, joined);
    upsert.Run();
    return engine::ToJson(LotteryList(ctx));
}

// Entries of past days that were never drawn are drawn the first time they are looked at,
// which is the same as a draw at midnight for everyone who asks afterwards.
void DrawPastEntries(RouteContext& ctx) {
    // Today's entries are left out because their day is not over, and entries with too few videos
    // because they never joined. The NULL test makes a draw final: a row that already has a result
    // is not drawn again.
    auto pending = ctx.db.Prepare(
        "SELECT lottery_id, day FROM lottery_entries WHERE user_id = ?1 AND day < ?2 AND joined = 1 AND win_status IS "
        "NULL");
    pending.Bind(1, ctx.User().id).Bind(2, ctx.today);
    std::vector<std::pair<int64_t, int64_t>> entries;
    while (pending.Step()) entries.emplace_back(pending.Int(0), pending.Int(1));
    // The rows are collected first and updated afterwards, so no update changes win_status while
    // the SELECT that filters on it is still being stepped.
    for (auto [lotteryId, day] : entries) {
        // A draw of 30 still wins and 31 loses.
        int win = engine::SecureRandomInt(1, 100) <= kWinPercent ? 1 : 0;
        auto set = ctx.db.Prepare(
            "UPDATE lottery_entries SET win_status = ?4 WHERE user_id = ?1 AND lottery_id = ?2 AND day = ?3");
        set.Bind(1, ctx.User().id).Bind(2, lotteryId).Bind(3, day).Bind(4, win);
        set.Run();
    }
}

// Item is one of two response types that must both accept these six values in this order. Drawing
// comes first, so the rows read below have a result and win_status is not NULL.
template <class Item>
std::vector<Item> Records(RouteContext& ctx) {
    DrawPastEntries(ctx);
    auto s = ctx.db.Prepare(
        "SELECT lottery_id, day, win_status FROM lottery_entries WHERE user_id = ?1 AND day < ?2 AND joined = 1 "
        "ORDER BY day DESC, lottery_id LIMIT 50");
    s.Bind(1, ctx.User().id).Bind(2, ctx.today);
    std::vector<Item> items;
    while (s.Step()) {
        const auto* l = FindEntry(kLotteries, s.Int(0));
        // The limit of 50 is applied by the query, before this skip, so unknown lotteries make the
        // list shorter.
        if (!l) continue;
        items.push_back(Item{l->id, l->title, l->priceText, ctx.PictureUrl(l->picture), ServerClock::DateText(s.Int(1)),
                             static_cast<int>(s.Int(2))});
    }
    return items;
}

engine::Json RecordsRoute(RouteContext& ctx) {
    DrawRecordRespond response;
    response.items = Records<DrawRecord>(ctx);
    return engine::ToJson(response);
}

engine::Json DrawRewardRoute(RouteContext& ctx) {
    auto request = ctx.Read<DrawParticipateInRequest>();
    const auto* lottery = &RequireEntry(kLotteries, request.lottery_id, "lottery_id");
    // A negative day stands for text that is not a date and is refused before the database is
    // touched.
    int64_t day = ServerClock::DayFromText(request.lottery_date);
    if (day < 0) throw BusinessError(codes::kBadParameter, "bad parameter: lottery_date must be YYYY-MM-DD");
    // Lets a player collect a win without having opened the records first; otherwise a past entry
    // could still be NULL here and be refused as no win.
    DrawPastEntries(ctx);
    auto& u = ctx.User();
    auto s =
        ctx.db.Prepare("SELECT win_status FROM lottery_entries WHERE user_id = ?1 AND lottery_id = ?2 AND day = ?3");
    s.Bind(1, u.id).Bind(2, lottery->id).Bind(3, day);
    // One answer for three cases: no entry that day, an entry not drawn yet (such as today's), and
    // a lost draw.
    if (!s.Step() || s.IsNull(0) || s.Int(0) == 0) throw BusinessError(codes::kNoLotteryWin, "没有中奖记录");
    if (s.Int(0) == 2) throw BusinessError(codes::kAlreadyCollected, "奖励已领取");
    // Status 2 is what makes a second request for the same day end in the check above.
    auto set =
        ctx.db.Prepare("UPDATE lottery_entries SET win_status = 2 WHERE user_id = ?1 AND lottery_id = ?2 AND day = ?3");
    set.Bind(1, u.id).Bind(2, lottery->id).Bind(3, day);
    set.Run();
    GrantFruit(u, lottery->fruitPrize);
    DrawParticipateInRespond response;
    response.reward_type = 2;
    response.reward = lottery->fruitPrize;
    response.milk = static_cast<int>(u.milk);
    // Read after the update, so the prize just collected is listed with status 2.
    response.items = Records<DrawParticipateInItem>(ctx);
    return engine::ToJson(response);
}

engine::Json YesterdayWin(RouteContext& ctx) {
    DrawYesterdayWinRespond response;
    // With neighbours, one of them won each prize yesterday.
    for (const auto& l : kLotteries) {
        // Also keeps the remainder below from dividing by zero.
        if (ctx.neighbours == 0) break;
        // Follows from the day alone, so everyone sees the same winners. On day 20000 with 10
        // neighbours, lotteries 1, 2 and 3 give k = 5, 0 and 5; one neighbour may win twice.
        int k = static_cast<int>((ctx.today * 7 + l.id * 5) % ctx.neighbours);
        response.items.push_back(DrawYesterdayWin{NeighbourName(k), l.title});
    }
    auto s = ctx.db.Prepare("SELECT nick_name, title FROM lottery_public_winners WHERE day = ?1 ORDER BY id LIMIT 50");
    s.Bind(1, ctx.today - 1);
    while (s.Step()) response.items.push_back(DrawYesterdayWin{s.Text(0), s.Text(1)});
    return engine::ToJson(response);
}

// ---- Leaderboard ----

std::vector<RankRewardInfo> RankRewards(int ranking) {
    // Each pair is a reward type and an amount; DrawRankReward pays type 1 as cash and type 2 as
    // fruit.
    if (ranking == 1) return {{1, 500}, {2, 100}};
    if (ranking == 2) return {{1, 300}, {2, 50}};
    if (ranking == 3) return {{1, 100}, {2, 30}};
    if (ranking >= 4 && ranking <= 10) return {{2, 20}};
    if (ranking >= 11 && ranking <= kRankListSize) return {{2, 10}};
    // Place 0, which PlaceOf gives to a player who is not ranked, ends here too, as do places
    // after 20.
    return {};
}

struct RankRow {
    int64_t userId;  // 0 for a seeded entry
    std::string nick, avatar;
    int64_t grass;
};

// Players by grams poured that day, with the seeded entries; ties go to the earlier entry.
std::vector<RankRow> Ranking(RouteContext& ctx, int64_t day) {
    std::vector<RankRow> rows;
    auto s = ctx.db.Prepare(
        "SELECT u.id, u.nick_name, u.avatar, d.value FROM daily_counters d JOIN users u ON u.id = d.user_id "
        "WHERE d.day = ?1 AND d.name = 'feed_quantity' AND d.value > 0");
    s.Bind(1, day);
    while (s.Step()) rows.push_back(RankRow{s.Int(0), s.Text(1), s.Text(2), s.Int(3)});
    auto seeds = ctx.db.Prepare("SELECT nick_name, avatar, grass FROM rank_seeds WHERE day = ?1");
    seeds.Bind(1, day);
    while (seeds.Step()) rows.push_back(RankRow{0, seeds.Text(0), seeds.Text(1), seeds.Int(2)});
    // Avatars repeat after six: k = 5 gets avatar6 and k = 6 gets avatar1 again.
    for (int k = 0; k < ctx.neighbours; ++k) {
        rows.push_back(
            RankRow{0, NeighbourName(k), ctx.PictureUrl("avatar" + std::to_string(k % 6 + 1)), NeighbourGrams(day, k)});
    }
    // The stable sort keeps the order in which rows were added, so at equal grams a player stands
    // before a seeded entry, and that before a neighbour.
    std::stable_sort(rows.begin(), rows.end(), [](const RankRow& a, const RankRow& b) { return a.grass > b.grass; });
    return rows;
}

std::vector<RankInfo> RankList(const std::vector<RankRow>& rows) {
    std::vector<RankInfo> list;
    for (size_t i = 0; i < rows.size() && i < static_cast<size_t>(kRankListSize); ++i) {
        list.push_back(RankInfo{rows[i].nick, rows[i].avatar, static_cast<int>(rows[i].grass),
                                RankRewards(static_cast<int>(i + 1))});
    }
    return list;
}

// Searches the full ranking, not the cut list, so a player in place 35 is told 35. Someone who
// poured nothing has no row and gets 0.
int PlaceOf(const std::vector<RankRow>& rows, int64_t userId) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].userId == userId) return static_cast<int>(i + 1);
    }
    return 0;
}

engine::Json Today(RouteContext& ctx) {
    auto rows = Ranking(ctx, ctx.today);
    auto& u = ctx.User();
    LeaderboardTodayResponse response;
    response.rank_list = RankList(rows);
    int place = PlaceOf(rows, u.id);
    response.self_info.ranking = place;
    response.self_info.nick_name = u.nick_name;
    response.self_info.avatar = u.avatar;
    // Taken from the counter, not from the rows, so it also holds for a player without a place.
    response.self_info.grass = static_cast<int>(GetDaily(ctx.db, u.id, ctx.today, "feed_quantity"));
    response.self_info.reward_list = RankRewards(place);
    return engine::ToJson(response);
}

engine::Json Yesterday(RouteContext& ctx) {
    LeaderboardYesterdayResponse response;
    response.rank_list = RankList(Ranking(ctx, ctx.today - 1));
    return engine::ToJson(response);
}

// Empty both when the reward was collected and when the place earns none. As claim and ranking
// both use yesterday, a reward not collected by the end of today can no longer be reached.
std::vector<RankRewardInfo> UnclaimedYesterdayReward(RouteContext& ctx) {
    if (HasClaim(ctx.db, ctx.User().id, "rank_reward", ctx.today - 1)) return {};
    return RankRewards(PlaceOf(Ranking(ctx, ctx.today - 1), ctx.User().id));
}

engine::Json Reward(RouteContext& ctx) {
    LeaderboardRewardResponse response;
    response.reward_list = UnclaimedYesterdayReward(ctx);
    return engine::ToJson(response);
}

engine::Json DrawRankReward(RouteContext& ctx) {
    // The same function answers Reward, so what is paid is what was shown.
    auto rewards = UnclaimedYesterdayReward(ctx);
    if (rewards.empty()) throw BusinessError(codes::kNoRankReward, "没有可领取的排行榜奖励");
    auto& u = ctx.User();
    // Must use the same name and day as the HasClaim test in UnclaimedYesterdayReward, or the
    // reward could be drawn repeatedly. First place then receives 500 in cash and 100 fruit.
    AddClaim(ctx.db, u.id, "rank_reward", ctx.today - 1);
    for (const auto& r : rewards) {
        if (r.reward_type == 1) u.cash += r.reward;
        if (r.reward_type == 2) GrantFruit(u, r.reward);
    }
    return engine::ToJson(LeaderboardRewardDrawResponse{static_cast<int>(u.cash), static_cast<int>(u.milk)});
}

}  // namespace

void AddLotteryRankRoutes(RouteTable& table) {
    table.Add("/api/lottery/list", List);
    table.Add("/api/lottery/participate_in", Participate);
    table.Add("/api/lottery/records", RecordsRoute);
    table.Add("/api/lottery/draw_reward", DrawRewardRoute);
    table.Add("/api/lottery/yesterday_win", YesterdayWin);
    table.Add("/api/rank/today", Today);
    table.Add("/api/rank/yesterday", Yesterday);
    table.Add("/api/rank/reward", Reward);
    table.Add("/api/rank/draw_reward", DrawRankReward);
}

}  // namespace devserver
