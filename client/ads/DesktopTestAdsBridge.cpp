/*
 * Runs a visible test ad by opening a page and turning its outcome into ad states. Both show calls
 * start ShowTestAd, which reports Opened and Shown, then passes the page a callback. That
 * callback, or a failed opening, leads to Finish, which ends the ad with Closed.
 */
#include "client/ads/DesktopTestAdsBridge.h"

#include <exception>
#include <functional>

#include "client/framework/UIBasePage.h"
#include "client/framework/UIManager.h"
#include "engine/log/Debug.h"

void DesktopTestAdsBridge::ShowRewardedVideo(const std::string& placement, const std::optional<AdSettings>&) {
    ShowTestAd(placement, BridgeAdType::RewardedVideo).Forget();
}

void DesktopTestAdsBridge::ShowInterstitial(const std::string& placement, const std::optional<AdSettings>&) {
    ShowTestAd(placement, BridgeAdType::Interstitial).Forget();
}

// The placement is taken by value because a caller's reference may be gone when the coroutine
// resumes.
engine::Task<> DesktopTestAdsBridge::ShowTestAd(std::string placement, BridgeAdType type) {
    // Held in the coroutine so the bridge outlives the wait for the page. The callback gets only a
    // weak pointer, so it does not keep a replaced bridge alive.
    auto self = std::static_pointer_cast<DesktopTestAdsBridge>(shared_from_this());
    Report(placement, type, BridgeAdState::Opened);
    Report(placement, type, BridgeAdState::Shown);
    std::weak_ptr<DesktopTestAdsBridge> weak = self;
    std::function<void(bool)> onEnd = [weak, placement, type](bool watched) {
        if (auto bridge = weak.lock()) bridge->Finish(placement, type, watched);
    };
    bool opened = false;
    std::string path = kPagePath;
    UIArgs args{placement, type, m_Seconds, onEnd};
    try {
        auto page = co_await UIManager::Require().OpenUIAsync<UIBasePage>(std::move(path), nullptr, std::move(args));
        opened = page != nullptr;
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string("the test ad page did not open: ") + error.what());
    }
    // Covers both a null page and an exception, so listeners still get their Closed.
    if (!opened) Finish(placement, type, false);
}

void DesktopTestAdsBridge::Finish(const std::string& placement, BridgeAdType type, bool watched) {
    if (watched) {
        Report(placement, type, BridgeAdState::Playended);
        if (type == BridgeAdType::RewardedVideo) Report(placement, type, BridgeAdState::Rewarded);
    }
    Report(placement, type, BridgeAdState::Closed);
}
