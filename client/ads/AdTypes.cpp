/*
 * Gives ad kinds and ad states readable names. The returned views point at string literals, so
 * they stay valid for the whole run and a caller may keep them without copying.
 */
#include "client/ads/AdTypes.h"

std::string_view ToString(BridgeAdType type) {
    switch (type) {
        case BridgeAdType::Banner:
            return "Banner";
        case BridgeAdType::Interstitial:
            return "Interstitial";
        case BridgeAdType::RewardedVideo:
            return "RewardedVideo";
        case BridgeAdType::Native:
            return "Native";
        case BridgeAdType::Offerwall:
            return "Offerwall";
        case BridgeAdType::Button:
            return "Button";
        case BridgeAdType::Unknown:
            return "Unknown";
    }
    // Reached only by a number outside the enumerators, such as 7 cast to BridgeAdType. Leaving
    // out a default case lets compilers warn when a new enumerator has no name here.
    return "Unknown";
}

std::string_view ToString(BridgeAdState state) {
    switch (state) {
        case BridgeAdState::Ready:
            return "Ready";
        case BridgeAdState::Shown:
            return "Shown";
        case BridgeAdState::Opened:
            return "Opened";
        case BridgeAdState::Clicked:
            return "Clicked";
        case BridgeAdState::Closed:
            return "Closed";
        case BridgeAdState::Error:
            return "Error";
        case BridgeAdState::Playended:
            return "Playended";
        case BridgeAdState::Rewarded:
            return "Rewarded";
        case BridgeAdState::Unknown:
            return "Unknown";
    }
    // As above, this catches values that are no enumerator, such as 9 cast to BridgeAdState.
    return "Unknown";
}
