#include "devserver/UserStore.h"

#include <cstdio>

#include "devserver/Database.h"
#include "engine/crypto/SecureRandom.h"

namespace devserver {

namespace {

constexpr const char* kColumns =
    "id, device_id, token, android_id, nick_name, avatar, account_type, wechat_openid, cash, grass, milk, "
    "total_milk, invite_code, first_login, total_grass_value, total_feed_count, cow_count, adoptable_cows, "
    "wheel_total_count, wheel_grass_times, phone_sign_in_days, phone_debris, red_packet_debris, "
    "phone_draw_count, clock_in_streak, clock_in_last_day, withdraw_chance_fen, withdraw_chance_until, "
    "inviter_id, cooperation_energy, cooperation_energy_total, cooperation_cash_fen, production_count, "
    "umeng_device_token";

// Starting balance of a new account: enough water for a few taps of the kettle.
constexpr int64_t kStartingWater = 300;

UserState ReadUser(const Statement& s) {
    UserState u;
    int c = 0;
    u.id = s.Int(c++);
    u.device_id = s.Text(c++);
    u.token = s.Text(c++);
    u.android_id = s.Text(c++);
    u.nick_name = s.Text(c++);
    u.avatar = s.Text(c++);
    u.account_type = s.Int(c++);
    if (!s.IsNull(c)) u.wechat_openid = s.Text(c);
    ++c;
    u.cash = s.Int(c++);
    u.grass = s.Int(c++);
    u.milk = s.Int(c++);
    u.total_milk = s.Int(c++);
    u.invite_code = s.Text(c++);
    u.first_login = s.Int(c++);
    u.total_grass_value = s.Int(c++);
    u.total_feed_count = s.Int(c++);
    u.cow_count = s.Int(c++);
    u.adoptable_cows = s.Int(c++);
    u.wheel_total_count = s.Int(c++);
    u.wheel_grass_times = s.Int(c++);
    u.phone_sign_in_days = s.Int(c++);
    u.phone_debris = s.Int(c++);
    u.red_packet_debris = s.Int(c++);
    u.phone_draw_count = s.Int(c++);
    u.clock_in_streak = s.Int(c++);
    u.clock_in_last_day = s.Int(c++);
    u.withdraw_chance_fen = s.Int(c++);
    u.withdraw_chance_until = s.Int(c++);
    if (!s.IsNull(c)) u.inviter_id = s.Int(c);
    ++c;
    u.cooperation_energy = s.Int(c++);
    u.cooperation_energy_total = s.Int(c++);
    u.cooperation_cash_fen = s.Int(c++);
    u.production_count = s.Int(c++);
    u.umeng_device_token = s.Text(c++);
    return u;
}

template <class T>
std::optional<UserState> FindBy(Database& db, const char* column, const T& value) {
    // `column` is always one of the literal names below, never outside input.
    auto s = db.Prepare(std::string("SELECT ") + kColumns + " FROM users WHERE " + column + " = ?1");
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

std::optional<UserState> FindUserByToken(Database& db, const std::string& token) { return FindBy(db, "token", token); }
std::optional<UserState> FindUserByDevice(Database& db, const std::string& deviceId) {
    return FindBy(db, "device_id", deviceId);
}
std::optional<UserState> FindUserById(Database& db, int64_t id) { return FindBy(db, "id", id); }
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

void SaveUser(Database& db, const UserState& u) {
    auto s = db.Prepare(
        "UPDATE users SET android_id=?2, nick_name=?3, avatar=?4, account_type=?5, wechat_openid=?6, cash=?7, "
        "grass=?8, milk=?9, total_milk=?10, total_grass_value=?11, total_feed_count=?12, cow_count=?13, "
        "adoptable_cows=?14, wheel_total_count=?15, wheel_grass_times=?16, phone_sign_in_days=?17, "
        "phone_debris=?18, red_packet_debris=?19, phone_draw_count=?20, clock_in_streak=?21, "
        "clock_in_last_day=?22, withdraw_chance_fen=?23, withdraw_chance_until=?24, inviter_id=?25, "
        "cooperation_energy=?26, cooperation_energy_total=?27, cooperation_cash_fen=?28, production_count=?29, "
        "umeng_device_token=?30 WHERE id=?1");
    s.Bind(1, u.id).Bind(2, u.android_id).Bind(3, u.nick_name).Bind(4, u.avatar).Bind(5, u.account_type);
    if (u.wechat_openid) s.Bind(6, *u.wechat_openid);
    s.Bind(7, u.cash).Bind(8, u.grass).Bind(9, u.milk).Bind(10, u.total_milk).Bind(11, u.total_grass_value);
    s.Bind(12, u.total_feed_count).Bind(13, u.cow_count).Bind(14, u.adoptable_cows).Bind(15, u.wheel_total_count);
    s.Bind(16, u.wheel_grass_times).Bind(17, u.phone_sign_in_days).Bind(18, u.phone_debris);
    s.Bind(19, u.red_packet_debris).Bind(20, u.phone_draw_count).Bind(21, u.clock_in_streak);
    s.Bind(22, u.clock_in_last_day).Bind(23, u.withdraw_chance_fen).Bind(24, u.withdraw_chance_until);
    if (u.inviter_id) s.Bind(25, *u.inviter_id);
    s.Bind(26, u.cooperation_energy).Bind(27, u.cooperation_energy_total).Bind(28, u.cooperation_cash_fen);
    s.Bind(29, u.production_count).Bind(30, u.umeng_device_token);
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
