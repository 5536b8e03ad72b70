#include "devserver/UserStore.h"

#include <array>
#include <cstdio>
#include <type_traits>
#include <variant>

#include "devserver/Database.h"
#include "devserver/GameRules.h"
#include "devserver/Route.h"
#include "engine/crypto/SecureRandom.h"

namespace devserver {

namespace {

// The columns of a player's row, in the order they are read, each with the member it fills.
// Reading, the column list of the query and saving all come from this one table, so a new
// column is added in one place (and in the schema). `saved`: written back after a request;
// the others are fixed when the account is created.
using UserMember = std::variant<int64_t UserState::*, std::string UserState::*, std::optional<int64_t> UserState::*,
                                std::optional<std::string> UserState::*>;
struct UserColumn {
    const char* name;
    UserMember member;
    bool saved;
};
const std::array<UserColumn, 34> kUserColumns{{
    {"id", &UserState::id, false},
    {"device_id", &UserState::device_id, false},
    {"token", &UserState::token, false},
    {"android_id", &UserState::android_id, true},
    {"nick_name", &UserState::nick_name, true},
    {"avatar", &UserState::avatar, true},
    {"account_type", &UserState::account_type, true},
    {"wechat_openid", &UserState::wechat_openid, true},
    {"cash", &UserState::cash, true},
    {"grass", &UserState::grass, true},
    {"milk", &UserState::milk, true},
    {"total_milk", &UserState::total_milk, true},
    {"invite_code", &UserState::invite_code, false},
    {"first_login", &UserState::first_login, false},
    {"total_grass_value", &UserState::total_grass_value, true},
    {"total_feed_count", &UserState::total_feed_count, true},
    {"cow_count", &UserState::cow_count, true},
    {"adoptable_cows", &UserState::adoptable_cows, true},
    {"wheel_total_count", &UserState::wheel_total_count, true},
    {"wheel_grass_times", &UserState::wheel_grass_times, true},
    {"phone_sign_in_days", &UserState::phone_sign_in_days, true},
    {"phone_debris", &UserState::phone_debris, true},
    {"red_packet_debris", &UserState::red_packet_debris, true},
    {"phone_draw_count", &UserState::phone_draw_count, true},
    {"clock_in_streak", &UserState::clock_in_streak, true},
    {"clock_in_last_day", &UserState::clock_in_last_day, true},
    {"withdraw_chance_fen", &UserState::withdraw_chance_fen, true},
    {"withdraw_chance_until", &UserState::withdraw_chance_until, true},
    {"inviter_id", &UserState::inviter_id, true},
    {"cooperation_energy", &UserState::cooperation_energy, true},
    {"cooperation_energy_total", &UserState::cooperation_energy_total, true},
    {"cooperation_cash_fen", &UserState::cooperation_cash_fen, true},
    {"production_count", &UserState::production_count, true},
    {"umeng_device_token", &UserState::umeng_device_token, true},
}};

const std::string& SelectUserColumns() {
    static const std::string sql = [] {
        std::string text = "SELECT ";
        for (const auto& column : kUserColumns) {
            if (&column != &kUserColumns.front()) text += ", ";
            text += column.name;
        }
        return text + " FROM users";
    }();
    return sql;
}

// "UPDATE users SET android_id=?2, ... WHERE id=?1": the saved columns numbered from 2 in
// table order.
const std::string& UpdateUserColumns() {
    static const std::string sql = [] {
        std::string text = "UPDATE users SET ";
        int parameter = 2;
        for (const auto& column : kUserColumns) {
            if (!column.saved) continue;
            if (parameter > 2) text += ", ";
            text += std::string(column.name) + "=?" + std::to_string(parameter++);
        }
        return text + " WHERE id=?1";
    }();
    return sql;
}

// Starting balance of a new account: enough water for a few taps of the kettle.
constexpr int64_t kStartingWater = 300;

// One column of the current row into its member, and a member into a parameter; NULL is an
// empty optional both ways (a parameter left unbound is NULL).
void ReadColumn(const Statement& s, int c, int64_t& out) {
    out = s.Int(c);
}
void ReadColumn(const Statement& s, int c, std::string& out) {
    out = s.Text(c);
}
template <class T>
void ReadColumn(const Statement& s, int c, std::optional<T>& out) {
    if (s.IsNull(c)) return;
    ReadColumn(s, c, out.emplace());
}

template <class T>
void BindColumn(Statement& s, int parameter, const T& value) {
    if constexpr (std::is_same_v<T, int64_t>) {
        // A request that would carry a balance past what the client can hold is refused as a
        // whole: the caller's transaction rolls back.
        if (value > kMaxPlayerValue) throw BusinessError(codes::kRewardOverLimit, "数值超出上限");
    }
    s.Bind(parameter, value);
}
template <class T>
void BindColumn(Statement& s, int parameter, const std::optional<T>& value) {
    if (value) s.Bind(parameter, *value);
}

UserState ReadUser(const Statement& s) {
    UserState u;
    for (size_t i = 0; i < kUserColumns.size(); ++i) {
        std::visit([&](auto member) { ReadColumn(s, static_cast<int>(i), u.*member); }, kUserColumns[i].member);
    }
    return u;
}

template <class T>
std::optional<UserState> FindBy(Database& db, const char* column, const T& value) {
    // `column` is always one of the literal names below, never outside input.
    auto s = db.Prepare(SelectUserColumns() + " WHERE " + column + " = ?1");
    s.Bind(1, value);
    if (!s.Step()) return std::nullopt;
    return ReadUser(s);
}

// Invite codes avoid 0/O and 1/I so players can read them aloud.
std::string RandomInviteCode() {
    static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string bytes = engine::SecureRandomBytes(6);
    std::string code;
    for (unsigned char b : bytes) code += kAlphabet[b % 32];
    return code;
}

}  // namespace

std::string RandomHex(int bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string raw = engine::SecureRandomBytes(static_cast<size_t>(bytes));
    std::string out;
    for (unsigned char b : raw) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

std::optional<UserState> FindUserByToken(Database& db, const std::string& token) {
    return FindBy(db, "token", token);
}
std::optional<UserState> FindUserByDevice(Database& db, const std::string& deviceId) {
    return FindBy(db, "device_id", deviceId);
}
std::optional<UserState> FindUserById(Database& db, int64_t id) {
    return FindBy(db, "id", id);
}
std::optional<UserState> FindUserByInviteCode(Database& db, const std::string& code) {
    return FindBy(db, "invite_code", code);
}

UserState CreateUser(Database& db, const std::string& deviceId, int64_t now) {
    for (int attempt = 0;; ++attempt) {
        std::string code = RandomInviteCode();
        auto clash = db.Prepare("SELECT 1 FROM users WHERE invite_code = ?1");
        clash.Bind(1, code);
        if (clash.Step()) {
            if (attempt > 20) throw DatabaseError("no free invite code");
            continue;
        }
        auto insert = db.Prepare(
            "INSERT INTO users (device_id, token, nick_name, invite_code, first_login, grass) "
            "VALUES (?1, ?2, '', ?3, ?4, ?5)");
        insert.Bind(1, deviceId).Bind(2, RandomHex(16)).Bind(3, code).Bind(4, now).Bind(5, kStartingWater);
        insert.Run();
        int64_t id = db.LastInsertId();
        char name[32];
        std::snprintf(name, sizeof name, "果农%04lld", static_cast<long long>(id % 10000));
        auto rename = db.Prepare("UPDATE users SET nick_name = ?1 WHERE id = ?2");
        rename.Bind(1, std::string(name)).Bind(2, id);
        rename.Run();
        return *FindUserById(db, id);
    }
}

void SaveUserChanges(Database& db, const UserState& u, const UserState& loaded) {
    // Only the columns that changed: an UPDATE rewrites the index entries of every column it
    // sets, so a column written back unchanged still costs its index's page in the log.
    std::array<const UserColumn*, kUserColumns.size()> changed;
    size_t count = 0;
    for (const auto& column : kUserColumns) {
        if (!column.saved) continue;
        bool differs = std::visit([&](auto member) { return u.*member != loaded.*member; }, column.member);
        if (differs) changed[count++] = &column;
    }
    if (count == 0) return;
    std::string sql = "UPDATE users SET ";
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) sql += ", ";
        sql += changed[i]->name;
        sql += "=?";
        sql += std::to_string(i + 2);
    }
    sql += " WHERE id=?1";
    auto s = db.Prepare(sql);
    s.Bind(1, u.id);
    for (size_t i = 0; i < count; ++i) {
        std::visit([&](auto member) { BindColumn(s, static_cast<int>(i) + 2, u.*member); }, changed[i]->member);
    }
    s.Run();
}

void SaveUser(Database& db, const UserState& u) {
    auto s = db.Prepare(UpdateUserColumns());
    s.Bind(1, u.id);
    int parameter = 2;
    for (const auto& column : kUserColumns) {
        if (!column.saved) continue;
        std::visit([&](auto member) { BindColumn(s, parameter, u.*member); }, column.member);
        ++parameter;
    }
    s.Run();
}

int64_t GetDaily(Database& db, int64_t userId, int64_t day, const char* name) {
    auto s = db.Prepare("SELECT value FROM daily_counters WHERE user_id = ?1 AND day = ?2 AND name = ?3");
    s.Bind(1, userId).Bind(2, day).Bind(3, name);
    return s.Step() ? s.Int(0) : 0;
}

void SetDaily(Database& db, int64_t userId, int64_t day, const char* name, int64_t value) {
    auto s = db.Prepare(
        "INSERT INTO daily_counters (user_id, day, name, value) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (user_id, day, name) DO UPDATE SET value = excluded.value");
    s.Bind(1, userId).Bind(2, day).Bind(3, name).Bind(4, value);
    s.Run();
}

int64_t AddDaily(Database& db, int64_t userId, int64_t day, const char* name, int64_t delta) {
    int64_t value = GetDaily(db, userId, day, name) + delta;
    SetDaily(db, userId, day, name, value);
    return value;
}

bool HasClaim(Database& db, int64_t userId, const char* kind, int64_t item) {
    auto s = db.Prepare("SELECT 1 FROM claims WHERE user_id = ?1 AND kind = ?2 AND item = ?3");
    s.Bind(1, userId).Bind(2, kind).Bind(3, item);
    return s.Step();
}

void AddClaim(Database& db, int64_t userId, const char* kind, int64_t item) {
    auto s = db.Prepare("INSERT OR IGNORE INTO claims (user_id, kind, item) VALUES (?1, ?2, ?3)");
    s.Bind(1, userId).Bind(2, kind).Bind(3, item);
    s.Run();
}

}  // namespace devserver
