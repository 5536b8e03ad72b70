#include "devserver/ServerClock.h"

#include <chrono>
#include <cstdio>

namespace devserver {

namespace {

int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Civil date from days since 1970-01-01 (proleptic Gregorian), after H. Hinnant's algorithm.
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += (m <= 2);
}

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

int64_t ServerClock::Now() const {
    auto system =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return system + m_OffsetSeconds.load();
}

void ServerClock::SetNow(int64_t unixSeconds) {
    m_OffsetSeconds.store(unixSeconds - (Now() - m_OffsetSeconds.load()));
}

void ServerClock::Advance(int64_t seconds) {
    m_OffsetSeconds.fetch_add(seconds);
}

int64_t ServerClock::DayOf(int64_t unixSeconds) {
    return FloorDiv(unixSeconds + kDayZoneOffsetSeconds, 86400);
}

int64_t ServerClock::DayStart(int64_t day) {
    return day * 86400 - kDayZoneOffsetSeconds;
}

std::string ServerClock::DateText(int64_t day) {
    int64_t y;
    unsigned m, d;
    CivilFromDays(day, y, m, d);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
    return buffer;
}

int64_t ServerClock::DayFromText(const std::string& text) {
    int y = 0;
    unsigned m = 0, d = 0;
    char tail = 0;
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) != 3) return -1;
    if (m < 1 || m > 12 || d < 1 || d > 31) return -1;
    int64_t day = DaysFromCivil(y, m, d);
    return DateText(day) == text ? day : -1;  // rejects 2026-02-30 and the like
}

std::string ServerClock::DateTimeText(int64_t unixSeconds) {
    int64_t day = DayOf(unixSeconds);
    int64_t secondOfDay = unixSeconds - DayStart(day);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s %02lld:%02lld:%02lld", DateText(day).c_str(),
                  static_cast<long long>(secondOfDay / 3600), static_cast<long long>(secondOfDay / 60 % 60),
                  static_cast<long long>(secondOfDay % 60));
    return buffer;
}

}  // namespace devserver
