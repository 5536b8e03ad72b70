/*
 * Plays the part of an ad back-end by answering requests with queued state messages. Loads report
 * Ready, while showing a rewarded video or interstitial reports its entire run in one call.
 * Banners and native ads stop at Shown and wait for their Remove call to report Closed. The
 * messages go through Report into EnqueueAdState, so the order of calls here is the order of
 * queuing.
 */
#include "client/ads/DefaultAdsBridge.h"

void DefaultAdsBridge::Report(const std::string& placement, BridgeAdType type, BridgeAdState state) {
    EnqueueAdState(AdsStateMessage(type, state, placement, 0, ""));
}

void DefaultAdsBridge::LoadRewardedVideo(const std::string& placement, const std::optional<AdSettings>&) {
    Report(placement, BridgeAdType::RewardedVideo, BridgeAdState::Ready);
}

void DefaultAdsBridge::ShowRewardedVideo(const std::string& placement, const std::optional<AdSettings>&) {
    // Rewarded comes before Closed, so a listener that settles the outcome on Closed has already
    // been told of the reward. No earlier load is needed: one show queues these five messages.
    for (auto state : {BridgeAdState::Opened, BridgeAdState::Shown, BridgeAdState::Playended, BridgeAdState::Rewarded,
                       BridgeAdState::Closed})
        Report(placement, BridgeAdType::RewardedVideo, state);
}

void DefaultAdsBridge::LoadInterstitial(const std::string& placement, const std::optional<AdSettings>&) {
    Report(placement, BridgeAdType::Interstitial, BridgeAdState::Ready);
}

void DefaultAdsBridge::ShowInterstitial(const std::string& placement, const std::optional<AdSettings>&) {
    // The same run without Rewarded, so four messages.
    for (auto state : {BridgeAdState::Opened, BridgeAdState::Shown, BridgeAdState::Playended, BridgeAdState::Closed})
        Report(placement, BridgeAdType::Interstitial, state);
}

void DefaultAdsBridge::ShowBanner(const std::string& placement, const std::optional<AdSettings>&) {
    Report(placement, BridgeAdType::Banner, BridgeAdState::Opened);
    Report(placement, BridgeAdType::Banner, BridgeAdState::Shown);
}

void DefaultAdsBridge::RemoveBanner(const std::string& placement) {
    Report(placement, BridgeAdType::Banner, BridgeAdState::Closed);
}

void DefaultAdsBridge::LoadNative(const std::string& placement, const std::optional<AdSettings>&) {
    Report(placement, BridgeAdType::Native, BridgeAdState::Ready);
}

void DefaultAdsBridge::ShowNative(const std::string& placement, const std::optional<AdSettings>&) {
    Report(placement, BridgeAdType::Native, BridgeAdState::Opened);
    Report(placement, BridgeAdType::Native, BridgeAdState::Shown);
}

void DefaultAdsBridge::RemoveNative(const std::string& placement) {
    Report(placement, BridgeAdType::Native, BridgeAdState::Closed);
}
