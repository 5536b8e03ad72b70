// How the clock-in page writes an amount of fen as yuan: the shortest exact decimal, so 200
// is "2", 50 is "0.5" and 35 is "0.35". Pure functions.
#pragma once

#include <string>

namespace RedPackText {

std::string Yuan(long long fen);

}  // namespace RedPackText
