// The player's row and the per-day counters and one-off claims around it. Every function
// runs inside the caller's transaction on the caller's connection.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

class Database;

struct UserState {
    int64_t id = 0;
    std::string device_id;
    std::string token;
    std::string android_id;
    std::string nick_name;
    std::string avatar;
    int64_t account_type = 1;
    std::optional<std::string> wechat_openid;
    int64_t cash = 0;
    int64_t grass = 0;
    int64_t milk = 0;
    int64_t total_milk = 0;
    std::string invite_code;
    int64_t first_login = 0;
    int64_t total_grass_value = 0;
    int64_t total_feed_count = 0;
    int64_t cow_count = 1;
    int64_t adoptable_cows = 0;
    int64_t wheel_total_count = 0;
    int64_t wheel_grass_times = 1;
    int64_t phone_sign_in_days = 0;
    int64_t phone_debris = 0;
    int64_t red_packet_debris = 0;
    int64_t phone_draw_count = 0;
    int64_t clock_in_streak = 0;
    int64_t clock_in_last_day = -1;
    int64_t withdraw_chance_fen = 0;
    int64_t withdraw_chance_until = 0;
    std::optional<int64_t> inviter_id;
    int64_t cooperation_energy = 0;
    int64_t cooperation_energy_total = 0;
    int64_t cooperation_cash_fen = 0;
    int64_t production_count = 0;
    std::string umeng_device_token;
};

std::optional<UserState> FindUserByToken(Database& db, const std::string& token);
std::optional<UserState> FindUserByDevice(Database& db, const std::string& deviceId);
std::optional<UserState> FindUserById(Database& db, int64_t id);
std::optional<UserState> FindUserByInviteCode(Database& db, const std::string& code);

// Creates the account of a device with a fresh random token and invite code.
UserState CreateUser(Database& db, const std::string& deviceId, int64_t now);
void SaveUser(Database& db, const UserState& user);
// Writes the columns in which `user` differs from `loaded`, the row as it was read; nothing
// when none does.
void SaveUserChanges(Database& db, const UserState& user, const UserState& loaded);

int64_t GetDaily(Database& db, int64_t userId, int64_t day, const char* name);
void SetDaily(Database& db, int64_t userId, int64_t day, const char* name, int64_t value);
int64_t AddDaily(Database& db, int64_t userId, int64_t day, const char* name, int64_t delta);

bool HasClaim(Database& db, int64_t userId, const char* kind, int64_t item);
void AddClaim(Database& db, int64_t userId, const char* kind, int64_t item);

// Random lower-case hex of 2 * bytes characters from the secure generator.
std::string RandomHex(int bytes);

}  // namespace devserver
