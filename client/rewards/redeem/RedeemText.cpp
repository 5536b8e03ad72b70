/*
 * Stateless wording helpers for the shop's page and rows: each result depends on the arguments
 * alone.
 */
#include "client/rewards/redeem/RedeemText.h"

#include <cmath>

#include <fmt/format.h>

std::string RedeemText::Shortest(float value) {
    // The fixed two decimals protect whole numbers: "500.00" loses zeros down to "500.", where the
    // point stops the loop, then the point goes.
    std::string text = fmt::format("{:.2f}", static_cast<double>(value));
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    // A tiny negative such as -0.001 becomes "-0.00" and then "-0".
    return text == "-0" ? "0" : text;
}

std::string RedeemText::OneDecimalYuan(int fen) {
    const long long whole = static_cast<long long>(fen);
    // Integer division cuts towards zero, so adding 9 makes negatives round down: -1255 fen gives
    // -126 tenths, "-12.6".
    const long long tenths = whole >= 0 ? whole / 10 : -((-whole + 9) / 10);
    // The sign is written apart, since -3 tenths has a whole part of 0.
    return fmt::format("{}{}.{}", tenths < 0 ? "-" : "", std::llabs(tenths) / 10, std::llabs(tenths) % 10);
}

std::string RedeemText::RedeemToast(int code) {
    switch (code) {
        case 0:
            return "兑换成功，请等待1-3个工作日，系统审核后自动发货";
        case 20201:
        case 20202:
            return {};
        case 20203:
            return "库存不足";
        case 20204:
            return "红包不足";
        case 20205:
            return "牛奶不足";
        default:
            return "网络超时";
    }
}

std::string RedeemText::PictureUrl(const std::string& serverUrl, const std::string& picture) {
    // An empty path stays empty, which the row takes as no download.
    if (picture.empty() || picture.find("://") != std::string::npos) return picture;
    std::string base = serverUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return picture.front() == '/' ? base + picture : base + "/" + picture;
}
