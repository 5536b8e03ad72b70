// The server clock: the machine's clock plus an offset that the admin interface can move, and
// the calendar in which game days roll over. Thread-safe.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace devserver {

// Game days follow the calendar of Asia/Shanghai. China has kept UTC+8 without daylight
// saving since 1991, so a fixed offset is exact and needs no time zone database.
inline constexpr int64_t kDayZoneOffsetSeconds = 8 * 3600;

class ServerClock {
public:
    // Unix seconds on the server clock.
    int64_t Now() const;
    void SetNow(int64_t unixSeconds);
    void Advance(int64_t seconds);

    // The game day a moment falls in: days since 1970-01-01 in the game's time zone.
    static int64_t DayOf(int64_t unixSeconds);
    // The first second of a game day.
    static int64_t DayStart(int64_t day);
    // "YYYY-MM-DD" of a game day; DayFromText reads it back (nullopt-like -1 for bad text).
    static std::string DateText(int64_t day);
    static int64_t DayFromText(const std::string& text);
    // "YYYY-MM-DD HH:MM:SS" in the game's time zone.
    static std::string DateTimeText(int64_t unixSeconds);

private:
    std::atomic<int64_t> m_OffsetSeconds{0};
};

}  // namespace devserver
