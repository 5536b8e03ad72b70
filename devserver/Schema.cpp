#include "devserver/Schema.h"

#include "devserver/Database.h"

namespace devserver {

void ApplySchema(Database& db) {
    // Per-day values live in daily_counters keyed by game day, so a day rolls over without a
    // batch job: yesterday's rows simply stop being today's. One-off claims live in claims.
    db.ExecScript(R"sql(
CREATE TABLE IF NOT EXISTS users (
    id INTEGER PRIMARY KEY,
    device_id TEXT NOT NULL UNIQUE,
    token TEXT NOT NULL UNIQUE,
    android_id TEXT NOT NULL DEFAULT '',
    nick_name TEXT NOT NULL,
    avatar TEXT NOT NULL DEFAULT '',
    account_type INTEGER NOT NULL DEFAULT 1,
    wechat_openid TEXT UNIQUE,
    cash INTEGER NOT NULL DEFAULT 0,
    grass INTEGER NOT NULL DEFAULT 0,
    milk INTEGER NOT NULL DEFAULT 0,
    total_milk INTEGER NOT NULL DEFAULT 0,
    invite_code TEXT NOT NULL UNIQUE,
    first_login INTEGER NOT NULL,
    total_grass_value INTEGER NOT NULL DEFAULT 0,
    total_feed_count INTEGER NOT NULL DEFAULT 0,
    cow_count INTEGER NOT NULL DEFAULT 0,
    adoptable_cows INTEGER NOT NULL DEFAULT 0,
    wheel_total_count INTEGER NOT NULL DEFAULT 0,
    wheel_grass_times INTEGER NOT NULL DEFAULT 1,
    phone_sign_in_days INTEGER NOT NULL DEFAULT 0,
    phone_debris INTEGER NOT NULL DEFAULT 0,
    red_packet_debris INTEGER NOT NULL DEFAULT 0,
    phone_draw_count INTEGER NOT NULL DEFAULT 0,
    clock_in_streak INTEGER NOT NULL DEFAULT 0,
    clock_in_last_day INTEGER NOT NULL DEFAULT -1,
    withdraw_chance_fen INTEGER NOT NULL DEFAULT 0,
    withdraw_chance_until INTEGER NOT NULL DEFAULT 0,
    inviter_id INTEGER REFERENCES users(id),
    cooperation_energy INTEGER NOT NULL DEFAULT 0,
    cooperation_energy_total INTEGER NOT NULL DEFAULT 0,
    cooperation_cash_fen INTEGER NOT NULL DEFAULT 0,
    production_count INTEGER NOT NULL DEFAULT 0,
    umeng_device_token TEXT NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS users_inviter ON users(inviter_id);

CREATE TABLE IF NOT EXISTS daily_counters (
    user_id INTEGER NOT NULL REFERENCES users(id),
    day INTEGER NOT NULL,
    name TEXT NOT NULL,
    value INTEGER NOT NULL,
    PRIMARY KEY (user_id, day, name)
);
CREATE INDEX IF NOT EXISTS daily_by_name ON daily_counters(day, name, value);

CREATE TABLE IF NOT EXISTS claims (
    user_id INTEGER NOT NULL REFERENCES users(id),
    kind TEXT NOT NULL,
    item INTEGER NOT NULL,
    PRIMARY KEY (user_id, kind, item)
);

CREATE TABLE IF NOT EXISTS addresses (
    user_id INTEGER PRIMARY KEY REFERENCES users(id),
    name TEXT NOT NULL, phone TEXT NOT NULL, province TEXT NOT NULL,
    city TEXT NOT NULL, county TEXT NOT NULL, detail_address TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS lottery_entries (
    user_id INTEGER NOT NULL REFERENCES users(id),
    lottery_id INTEGER NOT NULL,
    day INTEGER NOT NULL,
    rv_count INTEGER NOT NULL DEFAULT 0,
    joined INTEGER NOT NULL DEFAULT 0,
    win_status INTEGER,
    PRIMARY KEY (user_id, lottery_id, day)
);

CREATE TABLE IF NOT EXISTS lottery_public_winners (
    id INTEGER PRIMARY KEY,
    day INTEGER NOT NULL,
    nick_name TEXT NOT NULL,
    title TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS rank_seeds (
    id INTEGER PRIMARY KEY,
    day INTEGER NOT NULL,
    nick_name TEXT NOT NULL,
    avatar TEXT NOT NULL,
    grass INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS wechat_codes (
    code TEXT PRIMARY KEY,
    openid TEXT NOT NULL,
    nick_name TEXT NOT NULL,
    avatar TEXT NOT NULL,
    used INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS withdrawals (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    kind TEXT NOT NULL,
    title TEXT NOT NULL,
    time INTEGER NOT NULL,
    day INTEGER NOT NULL,
    cash_fen INTEGER NOT NULL,
    android_id TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS shop_stock (
    sku_id INTEGER PRIMARY KEY,
    stock INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS redemptions (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    sku_id INTEGER NOT NULL,
    time INTEGER NOT NULL,
    android_id TEXT NOT NULL
);
)sql");
}

}  // namespace devserver
