/*
 * Runs the admin calls that put the development server into a chosen state. RunAdminCall looks the
 * path up in a route table, packs the request body, database, clock and current day into an
 * AdminCall, and passes it to one handler, inside a transaction unless the route only touches the
 * clock. Handlers read their input through the Need and Optional helpers, which turn a missing or
 * ill-typed member into an AdminError. Most player calls answer with the state UserJson builds, so
 * a caller sees the result at once.
 */
#include "devserver/AdminApi.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>

#include "devserver/Database.h"
#include "devserver/GameRules.h"
#include "devserver/ServerClock.h"
#include "devserver/UserStore.h"

namespace devserver {

namespace {

// The integer fields of a player that tests may set, mapped to the row's members. Names
// come from this table only, never from the request, so no request text reaches SQL.
const std::map<std::string, int64_t UserState::*>& SettableFields() {
    // Shared by SetUserFields for writing and UserJson for reading, so an entry added here becomes
    // both settable and visible in the replies.
    static const std::map<std::string, int64_t UserState::*> fields{
        {"account_type", &UserState::account_type},
        {"cash", &UserState::cash},
        {"grass", &UserState::grass},
        {"milk", &UserState::milk},
        {"total_milk", &UserState::total_milk},
        {"total_grass_value", &UserState::total_grass_value},
        {"total_feed_count", &UserState::total_feed_count},
        {"cow_count", &UserState::cow_count},
        {"adoptable_cows", &UserState::adoptable_cows},
        {"wheel_total_count", &UserState::wheel_total_count},
        {"wheel_grass_times", &UserState::wheel_grass_times},
        {"phone_sign_in_days", &UserState::phone_sign_in_days},
        {"phone_debris", &UserState::phone_debris},
        {"red_packet_debris", &UserState::red_packet_debris},
        {"phone_draw_count", &UserState::phone_draw_count},
        {"clock_in_streak", &UserState::clock_in_streak},
        {"clock_in_last_day", &UserState::clock_in_last_day},
        {"withdraw_chance_fen", &UserState::withdraw_chance_fen},
        {"withdraw_chance_until", &UserState::withdraw_chance_until},
        {"cooperation_energy", &UserState::cooperation_energy},
        {"cooperation_cash_fen", &UserState::cooperation_cash_fen},
        {"production_count", &UserState::production_count},
    };
    return fields;
}

// Serves as the list of names SetUserDailyCounter accepts and the list UserJson prints. Keep the
// size equal to the number of names: a larger size would compile and leave null pointers at the
// end for both loops.
constexpr std::array<const char*, 18> kDailyCounters{
    "feed_count",       "feed_quantity", "rv_count",     "wheel_spins",      "wheel_free_used",     "box_draws",
    "yesterday_reward", "today_reward",  "phone_signed", "phone_draws_used", "phone_draws_granted", "clock_wheel_spun",
    "energy_self",      "energy_l1",     "energy_l2",    "submit_3_1",       "submit_2_0",          "submit_2_8"};

// Gives 400 both for a missing member and for one the JSON library cannot convert to T. Integers
// go through NeedInteger instead, because the library's own conversion would accept a fraction and
// cut it off.
template <class T>
T Need(const engine::Json& body, const char* name) {
    auto it = body.find(name);
    if (it == body.end()) throw AdminError(400, std::string("missing member ") + name);
    try {
        return it->get<T>();
    } catch (const engine::Json::exception&) {
        throw AdminError(400, std::string("member ") + name + " has the wrong type");
    }
}

// The fallback covers only an absent member; one that is present with the wrong type is still a
// 400.
template <class T>
T Optional(const engine::Json& body, const char* name, T fallback) {
    return body.contains(name) ? Need<T>(body, name) : fallback;
}

// The latest second the clock may show (9999-12-31): its day arithmetic stays far from overflow.
constexpr int64_t kLatestClockSecond = 253402300799;

// An integer member within [min, max]. JSON numbers past the 64-bit range, or with a fraction,
// would otherwise be read as some other integer.
int64_t NeedInteger(const engine::Json& body, const char* name, int64_t min, int64_t max) {
    auto it = body.find(name);
    if (it == body.end()) throw AdminError(400, std::string("missing member ") + name);
    // `is_number_integer` is also true for unsigned values, so those above INT64_MAX are ruled out
    // before they are read as int64_t: 9223372036854775808 would turn negative. A number written
    // as 2.0 is a float to the library and is refused.
    bool fits = it->is_number_integer() && !(it->is_number_unsigned() && it->get<uint64_t>() > INT64_MAX);
    if (!fits || it->get<int64_t>() < min || it->get<int64_t>() > max) {
        throw AdminError(400, std::string("member ") + name + " must be an integer from " + std::to_string(min) +
                                  " to " + std::to_string(max));
    }
    return it->get<int64_t>();
}

// The fallback is returned as given, without the range check.
int64_t OptionalInteger(const engine::Json& body, const char* name, int64_t min, int64_t max, int64_t fallback) {
    return body.contains(name) ? NeedInteger(body, name, min, max) : fallback;
}

// Returns a copy of the player, so a handler that changes it must call SaveUser for the change to
// last.
UserState NeedUser(Database& db, const engine::Json& body) {
    auto user = FindUserByDevice(db, Need<std::string>(body, "device_id"));
    if (!user) throw AdminError(404, "no player with this device_id");
    return *user;
}

// DayFromText signals unusable text with a negative day, which becomes a 400 here. The fallback
// differs by caller: some pass today, others yesterday.
int64_t DayMember(const engine::Json& body, int64_t fallback) {
    if (!body.contains("date")) return fallback;
    int64_t day = ServerClock::DayFromText(Need<std::string>(body, "date"));
    if (day < 0) throw AdminError(400, "date must be YYYY-MM-DD");
    return day;
}

engine::Json ClockState(const ServerClock& clock) {
    // Read once, so the second and the date in the reply belong to the same moment.
    int64_t now = clock.Now();
    return engine::Json{{"now", now}, {"date", ServerClock::DateText(ServerClock::DayOf(now))}};
}

engine::Json UserJson(Database& db, const UserState& u, int64_t today) {
    // Everything but the session token, which stays between the server and its client.
    engine::Json out = engine::Json::object();
    out["id"] = u.id;
    out["device_id"] = u.device_id;
    out["android_id"] = u.android_id;
    out["nick_name"] = u.nick_name;
    out["avatar"] = u.avatar;
    out["invite_code"] = u.invite_code;
    // Null in the reply when nobody invited the player.
    out["inviter_id"] = u.inviter_id ? engine::Json(*u.inviter_id) : engine::Json();
    // Tells only whether an account is bound; the openid itself is left out.
    out["wechat_bound"] = u.wechat_openid.has_value();
    out["first_login"] = u.first_login;
    for (const auto& [name, member] : SettableFields()) out[name] = u.*member;
    engine::Json daily = engine::Json::object();
    // Counters are those of `today`, whatever day the call may have written to.
    for (const char* name : kDailyCounters) daily[name] = GetDaily(db, u.id, today, name);
    out["today"] = daily;
    return out;
}

// What one admin call sees: its body, the database (inside the call's transaction when its
// route takes one), the clock and the day it started on.
struct AdminCall {
    // Holds references to the caller's objects, so it must not outlive the call. `today` is worked
    // out before the handler runs and does not follow a clock change made by it.
    const engine::Json& body;
    Database& db;
    ServerClock& clock;
    int64_t today;
    const std::string& avatarUrl;
};

engine::Json SetClock(const AdminCall& call) {
    // `now` replaces the base and `advance` is added to it: 1000 with -200 gives 800, and without
    // `now` the current clock is the base. Both members are bounded before the addition, so the
    // sum cannot overflow before it is checked.
    int64_t now = OptionalInteger(call.body, "now", 0, kLatestClockSecond, call.clock.Now());
    now += OptionalInteger(call.body, "advance", -kLatestClockSecond, kLatestClockSecond, 0);
    if (now < 0 || now > kLatestClockSecond) {
        throw AdminError(400, "the clock must stay between 0 and " + std::to_string(kLatestClockSecond));
    }
    call.clock.SetNow(now);
    return ClockState(call.clock);
}

engine::Json RollOver(const AdminCall& call) {
    // Moves to the first second of the next game day; per-day counters are keyed by day, so
    // that is the whole rollover.
    call.clock.SetNow(ServerClock::DayStart(call.today + 1));
    return ClockState(call.clock);
}

engine::Json ReadUser(const AdminCall& call) {
    return UserJson(call.db, NeedUser(call.db, call.body), call.today);
}

engine::Json SetUserFields(const AdminCall& call) {
    // Plain fields are collected in this copy and written by one SaveUser after the loop. An
    // unknown name or bad value throws before that, and RunAdminCall then never reaches its
    // commit, which also covers an invite code already updated.
    auto user = NeedUser(call.db, call.body);
    auto fields = Need<engine::Json>(call.body, "fields");
    if (!fields.is_object()) throw AdminError(400, "fields must be an object");
    for (const auto& [name, value] : fields.items()) {
        if (name == "invite_code") {
            // A known code makes the invite QR picture the same on every run.
            if (!value.is_string() || value.get<std::string>().empty() || value.get<std::string>().size() > 32)
                throw AdminError(400, "invite_code must be a string of 1 to 32 bytes");
            auto owner = FindUserByInviteCode(call.db, value.get<std::string>());
            // Setting a player's own current code again is allowed; only a code held by someone
            // else is a conflict.
            if (owner && owner->id != user.id) throw AdminError(409, "another player has this invite_code");
            // The code is not among the columns a save writes: it never changes in play.
            auto rename = call.db.Prepare("UPDATE users SET invite_code = ?1 WHERE id = ?2");
            rename.Bind(1, value.get<std::string>()).Bind(2, user.id);
            rename.Run();
            // Keeps the copy in step with the row, since the reply is built from the copy.
            user.invite_code = value.get<std::string>();
            continue;
        }
        if (name == "nick_name" || name == "avatar") {
            if (!value.is_string()) throw AdminError(400, name + " must be a string");
            (name == "nick_name" ? user.nick_name : user.avatar) = value.get<std::string>();
            continue;
        }
        auto field = SettableFields().find(name);
        if (field == SettableFields().end()) throw AdminError(400, "unknown field " + name);
        // A day number of -1 is "never clocked in"; every other field is a count or a balance.
        int64_t lowest = name == "clock_in_last_day" ? -1 : 0;
        // Looks the member up again by name, rather than using `value`, to reuse the range check
        // and its error message.
        user.*(field->second) = NeedInteger(fields, name.c_str(), lowest, kMaxPlayerValue);
    }
    SaveUser(call.db, user);
    return UserJson(call.db, user, call.today);
}

engine::Json SetUserDailyCounter(const AdminCall& call) {
    auto user = NeedUser(call.db, call.body);
    auto name = Need<std::string>(call.body, "name");
    bool known = false;
    // Only listed names pass, so a misspelt counter gives an error rather than a value nothing
    // reads.
    for (const char* counter : kDailyCounters) known = known || name == counter;
    if (!known) throw AdminError(400, "unknown counter " + name);
    // `date` may name another day, but the reply shows today's counters, so a value written for a
    // different day does not appear in it.
    SetDaily(call.db, user.id, DayMember(call.body, call.today), name.c_str(),
             NeedInteger(call.body, "value", 0, kMaxPlayerValue));
    return UserJson(call.db, user, call.today);
}

engine::Json SetLotteryWin(const AdminCall& call) {
    auto user = NeedUser(call.db, call.body);
    // Creates the entry or turns an existing one into a joined entry with the given result. On
    // conflict `rv_count` is left alone, so videos already counted are kept. Without a `date` the
    // entry is for yesterday, and without a `win_status` it gets 1.
    auto s = call.db.Prepare(
        "INSERT INTO lottery_entries (user_id, lottery_id, day, rv_count, joined, win_status) VALUES (?1, ?2, ?3, "
        "0, 1, ?4) "
        "ON CONFLICT (user_id, lottery_id, day) DO UPDATE SET joined = 1, win_status = excluded.win_status");
    s.Bind(1, user.id)
        .Bind(2, NeedInteger(call.body, "lottery_id", 1, kMaxPlayerValue))
        .Bind(3, DayMember(call.body, call.today - 1));
    s.Bind(4, OptionalInteger(call.body, "win_status", 0, 2, 1));
    s.Run();
    return engine::Json::object();
}

engine::Json AddLotteryPublicWinner(const AdminCall& call) {
    auto s = call.db.Prepare("INSERT INTO lottery_public_winners (day, nick_name, title) VALUES (?1, ?2, ?3)");
    // Defaults to yesterday, the same day as SetLotteryWin, so the two calls match when neither
    // gives a date.
    s.Bind(1, DayMember(call.body, call.today - 1))
        .Bind(2, Need<std::string>(call.body, "nick_name"))
        .Bind(3, Need<std::string>(call.body, "title"));
    s.Run();
    return engine::Json::object();
}

engine::Json SeedRank(const AdminCall& call) {
    auto s = call.db.Prepare("INSERT INTO rank_seeds (day, nick_name, avatar, grass) VALUES (?1, ?2, ?3, ?4)");
    // Defaults to today, unlike the lottery calls.
    s.Bind(1, DayMember(call.body, call.today)).Bind(2, Need<std::string>(call.body, "nick_name"));
    s.Bind(3, Optional<std::string>(call.body, "avatar", ""))
        .Bind(4, NeedInteger(call.body, "grass", 0, kMaxPlayerValue));
    s.Run();
    return engine::Json::object();
}

engine::Json IssueWechatCode(const AdminCall& call) {
    // The code is what WechatBind expects as `auth_code`. The insert leaves `used` to the column's
    // default, and WechatBind takes a code only while that is 0.
    std::string code = RandomHex(12);
    auto s = call.db.Prepare("INSERT INTO wechat_codes (code, openid, nick_name, avatar) VALUES (?1, ?2, ?3, ?4)");
    // A caller can give the same openid for two codes; once one player has bound it, WechatBind
    // refuses the other code for a second player.
    s.Bind(1, code).Bind(2, Optional<std::string>(call.body, "openid", "openid-" + RandomHex(8)));
    s.Bind(3, Optional<std::string>(call.body, "nick_name", "微信用户"));
    s.Bind(4, Optional<std::string>(call.body, "avatar", call.avatarUrl));
    s.Run();
    return engine::Json{{"auth_code", code}};
}

engine::Json SetShopStock(const AdminCall& call) {
    // Sets the stock rather than adding to it: 5 followed by 3 leaves 3.
    auto s = call.db.Prepare(
        "INSERT INTO shop_stock (sku_id, stock) VALUES (?1, ?2) ON CONFLICT (sku_id) DO UPDATE SET stock = "
        "excluded.stock");
    s.Bind(1, NeedInteger(call.body, "sku_id", 1, kMaxPlayerValue))
        .Bind(2, NeedInteger(call.body, "stock", 0, kMaxPlayerValue));
    s.Run();
    return engine::Json::object();
}

// The account of another device, as its first login makes it (a player to invite from).
engine::Json CreateDeviceUser(const AdminCall& call) {
    // Same length limit as the login route. Where login would return the existing player, this
    // call answers 409, so a success always means a new account.
    auto deviceId = Need<std::string>(call.body, "device_id");
    if (deviceId.empty() || deviceId.size() > 128) throw AdminError(400, "device_id must be 1 to 128 bytes");
    if (FindUserByDevice(call.db, deviceId)) throw AdminError(409, "a player with this device_id exists");
    UserState user = CreateUser(call.db, deviceId, call.clock.Now());
    return UserJson(call.db, user, call.today);
}

// A partner account for the player: level 1 invited by the player, level 2 by the player's
// newest level-1 partner. Its energy total is what the partner lists show.
engine::Json SeedPartner(const AdminCall& call) {
    auto player = NeedUser(call.db, call.body);
    int64_t level = NeedInteger(call.body, "level", 1, 2);
    int64_t inviter = player.id;
    if (level == 2) {
        // MAX over no rows still yields one row holding NULL, so IsNull is the test that catches a
        // player without partners. The newest partner is taken to be the one with the highest id.
        auto s = call.db.Prepare("SELECT MAX(id) FROM users WHERE inviter_id = ?1");
        s.Bind(1, player.id);
        if (!s.Step() || s.IsNull(0)) throw AdminError(409, "a level-2 partner needs a level-1 partner first");
        inviter = s.Int(0);
    }
    // CreateUser makes the account first; the inviter, name, avatar and energy are then set on the
    // returned copy and stored by SaveUser.
    UserState partner = CreateUser(call.db, "partner-seed-" + RandomHex(8), call.clock.Now());
    partner.inviter_id = inviter;
    partner.nick_name = Optional<std::string>(call.body, "nick_name", partner.nick_name);
    partner.avatar = Optional<std::string>(call.body, "avatar", "");
    // The body's `cooperation_energy` goes into the running total only; the partner's spendable
    // `cooperation_energy` is not set.
    partner.cooperation_energy_total = OptionalInteger(call.body, "cooperation_energy", 0, kMaxPlayerValue, 0);
    SaveUser(call.db, partner);
    return engine::Json{{"device_id", partner.device_id}, {"invite_code", partner.invite_code}};
}

// A past partner withdrawal in the player's money records (it counts as that day's one).
engine::Json SeedPartnerWithdrawal(const AdminCall& call) {
    auto player = NeedUser(call.db, call.body);
    int64_t day = DayMember(call.body, call.today - 1);
    // Clamps the current time into the chosen day so that `time` and `day` agree: a past day gets
    // its last second, today gets the present moment, and a future day gets its first second.
    int64_t time = std::max(ServerClock::DayStart(day), std::min(call.clock.Now(), ServerClock::DayStart(day + 1) - 1));
    // Adds only the record; the player's balances are not reduced.
    auto s = call.db.Prepare(
        "INSERT INTO withdrawals (user_id, kind, title, time, day, cash_fen, android_id) "
        "VALUES (?1, 'partner', ?2, ?3, ?4, ?5, '')");
    s.Bind(1, player.id)
        .Bind(2, Optional<std::string>(call.body, "title", "合伙人提现"))
        .Bind(3, time)
        .Bind(4, day)
        .Bind(5, NeedInteger(call.body, "cash_fen", 1, kMaxPlayerValue));
    s.Run();
    return engine::Json::object();
}

// A handler that writes to the database needs `inTransaction` true, or a failure halfway would
// keep its earlier writes.
struct AdminRoute {
    engine::Json (*handler)(const AdminCall&);
    // The clock routes touch no table; the others run in one transaction each.
    bool inTransaction;
};

const std::map<std::string, AdminRoute, std::less<>>& AdminRoutes() {
    static const std::map<std::string, AdminRoute, std::less<>> routes{
        {"/clock", {SetClock, false}},
        {"/rollover", {RollOver, false}},
        {"/user", {ReadUser, true}},
        {"/user/set", {SetUserFields, true}},
        {"/user/create", {CreateDeviceUser, true}},
        {"/user/daily", {SetUserDailyCounter, true}},
        {"/lottery/win", {SetLotteryWin, true}},
        {"/lottery/public_winner", {AddLotteryPublicWinner, true}},
        {"/rank/seed", {SeedRank, true}},
        {"/wechat/code", {IssueWechatCode, true}},
        {"/shop/stock", {SetShopStock, true}},
        {"/partner/seed", {SeedPartner, true}},
        {"/partner/withdrawal", {SeedPartnerWithdrawal, true}},
    };
    return routes;
}

}  // namespace

engine::Json RunAdminCall(const std::string& path, const engine::Json& body, Database& db, ServerClock& clock,
                          const std::string& avatarUrl) {
    // Checked once here, so handlers can look up members knowing the body is an object.
    if (!body.is_object()) throw AdminError(400, "body must be a JSON object");
    auto route = AdminRoutes().find(path);
    if (route == AdminRoutes().end()) throw AdminError(404, "unknown admin path " + path);
    // The day is fixed before the handler starts, so all its defaults refer to the same day.
    AdminCall call{body, db, clock, ServerClock::DayOf(clock.Now()), avatarUrl};
    if (!route->second.inTransaction) return route->second.handler(call);
    Transaction tx(db);
    engine::Json result = route->second.handler(call);
    // Reached only if the handler returned; an exception leaves the function without committing.
    tx.Commit();
    return result;
}

}  // namespace devserver
