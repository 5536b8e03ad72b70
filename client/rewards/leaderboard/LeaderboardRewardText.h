// What the leaderboard shows for a place's prizes: cash in fen as yuan floored to two
// decimals without trailing zeros ("19.99元", "5元", "1.5元") and fruit as "×5". Pure.
#pragma once

#include <string>
#include <vector>

#include "client/server/records.h"

class LeaderboardRewardText {
public:
    static std::string CashText(int fen);
    static std::string FruitText(int count);

    // The texts of one prize list; a kind the list lacks stays empty.
    struct Texts {
        std::string cash;
        std::string fruit;
        bool HasAny() const { return !cash.empty() || !fruit.empty(); }
    };
    static Texts Of(const std::vector<RankRewardInfo>& rewards);

    // The place as a row shows it; a player without a place (0) is "未上榜".
    static std::string RankingText(int rank);
};
