// How the shop words amounts and outcomes: prices in their shortest decimal form ("0.3元",
// "500"), a balance in fen with one decimal ("12.5元"), the toast for each answer of a redeem,
// and the full URL of a product's picture. Pure.
#pragma once

#include <string>

class RedeemText {
public:
    // Up to two decimals without trailing zeros: 0.3 → "0.3", 500 → "500", 1.25 → "1.25".
    static std::string Shortest(float value);
    // Fen as yuan with one decimal, rounded down: 1250 → "12.5", 30 → "0.3", 1200 → "12.0".
    static std::string OneDecimalYuan(int fen);
    // The toast for a redeem's answer code; empty for the codes that open a page instead
    // (20201 WeChat binding, 20202 the address form).
    static std::string RedeemToast(int code);
    // A path below the game server's URL joined to it; a full URL stays as it is.
    static std::string PictureUrl(const std::string& serverUrl, const std::string& picture);
};
