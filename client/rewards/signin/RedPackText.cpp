/*
 * Turns an amount of fen into yuan text with integer arithmetic, without floating point.
 */
#include "client/rewards/signin/RedPackText.h"

#include <cstdlib>

#include <fmt/format.h>

namespace RedPackText {

std::string Yuan(long long fen) {
    // The sign is kept apart because -50 / 100 is 0 and would lose it; -50 gives "-0.5".
    const char* sign = fen < 0 ? "-" : "";
    const long long magnitude = std::llabs(fen);
    const long long whole = magnitude / 100;
    const long long cents = magnitude % 100;
    if (cents == 0) return fmt::format("{}{}", sign, whole);
    if (cents % 10 == 0) return fmt::format("{}{}.{}", sign, whole, cents / 10);
    // The padding keeps 205 as "2.05" rather than "2.5".
    return fmt::format("{}{}.{:02}", sign, whole, cents);
}

}  // namespace RedPackText
