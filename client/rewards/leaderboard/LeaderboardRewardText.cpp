/*
 * Turns a prize list, handed to Of, into display strings, and a place into its label, with integer
 * arithmetic throughout.
 */
#include "client/rewards/leaderboard/LeaderboardRewardText.h"

#include <fmt/format.h>

std::string LeaderboardRewardText::CashText(int fen) {
    // Whole fen, so flooring to two decimals of a yuan is exact; going through a float here
    // would turn 1999 fen into 19.98.
    const bool negative = fen < 0;
    // Widened before negating, because the lowest int has no positive counterpart in int.
    const long long magnitude = negative ? -static_cast<long long>(fen) : fen;
    std::string text = fmt::format("{}{}", negative ? "-" : "", magnitude / 100);
    const long long cents = magnitude % 100;
    // 1999 fen gives ".99", 150 gives ".5", 105 gives ".05" and 500 adds nothing.
    if (cents != 0) text += cents % 10 == 0 ? fmt::format(".{}", cents / 10) : fmt::format(".{:02}", cents);
    return text + "元";
}

std::string LeaderboardRewardText::FruitText(int count) {
    return fmt::format("×{}", count);
}

LeaderboardRewardText::Texts LeaderboardRewardText::Of(const std::vector<RankRewardInfo>& rewards) {
    Texts texts;
    for (const auto& reward : rewards) {
        // With two prizes of one kind, the later one replaces the earlier.
        if (reward.reward_type == 1) texts.cash = CashText(reward.reward);
        if (reward.reward_type == 2) texts.fruit = FruitText(reward.reward);
    }
    return texts;
}

std::string LeaderboardRewardText::RankingText(int rank) {
    return rank > 0 ? std::to_string(rank) : "未上榜";
}
