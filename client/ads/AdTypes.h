// The values that pass between the game and an ads back-end: the kinds of ad, the states a
// back-end reports, one state report, and the placement settings of banners and native ads.
// Plain values; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class BridgeAdType : std::int32_t {
    Banner = 0,
    Interstitial = 1,
    RewardedVideo = 2,
    Native = 3,
    Offerwall = 4,
    Button = 5,
    Unknown = 6,
};

enum class BridgeAdState : std::int32_t {
    Ready = 0,
    Shown = 1,
    Opened = 2,
    Clicked = 3,
    Closed = 4,
    Error = 5,
    Playended = 6,
    Rewarded = 7,
    Unknown = 8,
};

std::string_view ToString(BridgeAdType type);
std::string_view ToString(BridgeAdState state);

struct AdsStateMessage {
    BridgeAdType adType = BridgeAdType::Unknown;
    BridgeAdState adState = BridgeAdState::Unknown;
    std::string placement;
    int errorCode = 0;
    std::string errorMessage;

    AdsStateMessage() = default;
    AdsStateMessage(BridgeAdType type, BridgeAdState state, std::string placementName, int code, std::string message)
        : adType(type),
          adState(state),
          placement(std::move(placementName)),
          errorCode(code),
          errorMessage(std::move(message)) {}

    bool operator==(const AdsStateMessage&) const = default;
};

struct AdRectInsets {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

struct AdSettings {
    AdRectInsets nativeRect;
    int bannerHeight = 0;

    explicit AdSettings(int bannerheight) : bannerHeight(bannerheight) {}
    // NOTE: the insets come top, bottom, left, right, unlike the order of the rectangle.
    AdSettings(int top, int buttom, int left, int right) : nativeRect{left, right, top, buttom} {}
};
