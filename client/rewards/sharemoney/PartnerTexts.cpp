/*
 * Turns server values and reply codes into what the partner pages show and do. The functions keep
 * no state. The cash texts share Decimal for the number and differ in the space before the unit,
 * and the reaction functions map a code to a kind that the calling page then carries out.
 */
#include "client/rewards/sharemoney/PartnerTexts.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

std::string PartnerTexts::Decimal(float value) {
    // Infinity and NaN would otherwise print as "inf" and "nan".
    if (!std::isfinite(value)) return "0";
    // fmt prints a float in the shortest form that reads back as the same float.
    return fmt::format("{}", value);
}

std::string PartnerTexts::EnergyText(int energy) {
    return fmt::format("{} / {}", energy, kProduceEnergy);
}

std::string PartnerTexts::LevelText(int level) {
    return fmt::format("【Lv.{}】", level);
}

float PartnerTexts::ProgressWidth(int totalCount, int needCount) {
    // Keeps the division below from a zero divisor.
    if (totalCount <= 0) return 0;
    float share = static_cast<float>(totalCount - needCount) / static_cast<float>(totalCount);
    // For a total of 10, a need of 4 gives 0.6 and a width of 361.8; a need of 12 gives −0.2,
    // which is raised to 0.
    return std::clamp(share, 0.0f, 1.0f) * kProgressWidth;
}

std::string PartnerTexts::CashText(float yuan) {
    return Decimal(yuan) + " 元";
}

std::string PartnerTexts::YuanText(float yuan) {
    return Decimal(yuan) + "元";
}

bool PartnerTexts::BelowMinimumWithdraw(float yuan) {
    // Compared in fen, rounded, so that the float of 0.3 yuan counts as 30 fen.
    return std::lround(static_cast<double>(yuan) * 100.0) < std::lround(kMinimumWithdraw * 100.0);
}

PartnerTexts::MissionButton PartnerTexts::MissionButtonFor(int status) {
    switch (status) {
        case 0:
            return {"招募", true, MissionPress::Recruit};
        case 1:
            return {"领取", true, MissionPress::Claim};
        case 2:
            return {"已达成", false, MissionPress::None};
        default:
            return {"", std::nullopt, MissionPress::None};
    }
}

PartnerTexts::Reaction PartnerTexts::InviteReaction(int code) {
    using Kind = Reaction::Kind;
    switch (code) {
        case 0:
            return {Kind::Success, "受邀成功"};
        case 20201:
            return {Kind::OpenBinding, ""};
        case 20301:
            return {Kind::Toast, "邀请码无效"};
        case 20302:
            return {Kind::Toast, "不能邀请自己"};
        case 20303:
            return {Kind::Toast, "已经被邀请过"};
        default:
            return {Kind::Nothing, ""};
    }
}

// Unlike InviteReaction, an unknown code here still gives a toast, so the player always learns
// that the withdrawal failed.
PartnerTexts::Reaction PartnerTexts::WithdrawReaction(int code) {
    using Kind = Reaction::Kind;
    switch (code) {
        case 0:
            return {Kind::Success, "提现成功"};
        case 20201:
            return {Kind::OpenBinding, ""};
        case 20203:
            return {Kind::Toast, "没有库存"};
        case 20204:
            return {Kind::Toast, "金额不足"};
        case 20206:
            return {Kind::Toast, "每天只能提现一次"};
        default:
            return {Kind::Toast, "提现失败"};
    }
}
