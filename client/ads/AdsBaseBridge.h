// The common half of every ads back-end: requests by ad type go to the back-end operations a
// subclass provides, and the back-end's state reports are queued (EnqueueAdState, from any
// thread) and delivered once per frame (Update, main thread) to the registered listeners.
// A rewarded video's "Closed" report that arrives before its "Rewarded" one is held for up
// to 3 seconds of scaled game time, so that listeners always see the reward first.
//
// Listeners are main-thread only: one registered during a delivery receives messages from the
// next frame on; one unregistered during a delivery still receives the rest of it. A failing
// listener is logged and the others still run. Reports queued while listeners run wait for the
// next frame. Must be owned by a shared_ptr (the delayed reload holds it weakly).
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "client/ads/IAdsBridge.h"
#include "engine/async/Task.h"

class AdsBaseBridge : public IAdsBridge, public std::enable_shared_from_this<AdsBaseBridge> {
public:
    static constexpr double kRewardedCloseHoldSeconds = 3.0;
    static constexpr int kErrorReloadSeconds = 10;

    bool IsAdReady(const std::string& placement, BridgeAdType adType) override;
    void LoadAds(const std::string& placement, BridgeAdType adType, const std::optional<AdSettings>& settings) override;
    // Waits `delaySeconds` of scaled game time, then loads without settings; nothing when the
    // bridge is gone by then.
    engine::Task<> LoadAds(std::string placement, BridgeAdType adType, int delaySeconds);
    void ShowAd(const std::string& placement, BridgeAdType adType, const std::optional<AdSettings>& settings) override;
    void CloseAd(const std::string& placement, BridgeAdType adType) override;
    std::shared_ptr<AdMessageListenner> RegesterAdState(const std::string& placement, BridgeAdType adType,
                                                        Handler onAdMessage) override;
    void UnRegisterAdState(const std::shared_ptr<AdMessageListenner>& token) override;
    void Update() override;

    // Any thread.
    void EnqueueAdState(AdsStateMessage message);

    // Registrations that take part in deliveries now (for tests and diagnostics).
    std::size_t ListenerCount() const { return m_MainListenners.size(); }

protected:
    virtual void LoadRewardedVideo(const std::string& placement, const std::optional<AdSettings>& settings) = 0;
    virtual bool IsRewardedVideoReady(const std::string& placement) = 0;
    virtual void ShowRewardedVideo(const std::string& placement, const std::optional<AdSettings>& settings) = 0;
    virtual void LoadInterstitial(const std::string& placement, const std::optional<AdSettings>& settings) = 0;
    virtual bool IsInterstitialReady(const std::string& placement) = 0;
    virtual void ShowInterstitial(const std::string& placement, const std::optional<AdSettings>& settings) = 0;
    virtual void ShowBanner(const std::string& placement, const std::optional<AdSettings>& settings) = 0;
    virtual void RemoveBanner(const std::string& placement) = 0;
    virtual void LoadNative(const std::string& placement, const std::optional<AdSettings>& settings) = 0;
    virtual bool IsNativeReady(const std::string& placement) = 0;
    virtual void ShowNative(const std::string& placement, const std::optional<AdSettings>& settings) = 0;
    virtual void RemoveNative(const std::string& placement) = 0;

private:
    // Callers hold m_Lock.
    void ReleaseExpiredCloseLocked();
    void Deliver(const AdsStateMessage& message, const std::vector<std::shared_ptr<AdMessageListenner>>& listeners);

    std::mutex m_Lock;  // guards the queue, the held close and the reward flag
    std::deque<AdsStateMessage> m_AdMessageQueue;
    std::optional<AdsStateMessage> m_CloseState;
    // Scaled game time at which the held close started waiting; set on the main thread (at
    // once, or at the next Update for a report from another thread).
    std::optional<double> m_CloseHeldSince;
    bool m_IsRewarded = false;

    std::vector<std::shared_ptr<AdMessageListenner>> m_MainListenners;
    std::vector<std::shared_ptr<AdMessageListenner>> m_AdditionListenners;
    std::vector<std::shared_ptr<AdMessageListenner>> m_RemovalListenners;
};
