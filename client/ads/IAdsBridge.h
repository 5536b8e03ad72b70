// The ads side of the bridge: placement-level requests to an ad back-end, and registrations
// for the state reports of a placement. A registration (AdMessageListenner) is its own
// token: keep it to unregister. Handlers run on the main thread, in the bridge's per-frame
// Update. Main thread only, except where an implementation says otherwise.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/ads/AdTypes.h"

struct AdMessageListenner {
    BridgeAdType adType = BridgeAdType::Unknown;
    std::string placement;
    std::function<void(const AdsStateMessage&)> onAdMessage;

    // An empty placement with type Unknown receives every message.
    bool Matches(const AdsStateMessage& message) const {
        if (placement == message.placement && adType == message.adType) return true;
        return placement.empty() && adType == BridgeAdType::Unknown;
    }
};

class IAdsBridge {
public:
    using Handler = std::function<void(const AdsStateMessage&)>;

    virtual ~IAdsBridge() = default;

    virtual bool IsInitialized() const = 0;
    virtual bool IsAdReady(const std::string& placement, BridgeAdType adType) = 0;
    virtual void LoadAds(const std::string& placement, BridgeAdType adType,
                         const std::optional<AdSettings>& settings) = 0;
    virtual void ShowAd(const std::string& placement, BridgeAdType adType,
                        const std::optional<AdSettings>& settings) = 0;
    virtual void CloseAd(const std::string& placement, BridgeAdType adType) = 0;
    virtual std::shared_ptr<AdMessageListenner> RegesterAdState(const std::string& placement, BridgeAdType adType,
                                                                Handler onAdMessage) = 0;
    virtual void UnRegisterAdState(const std::shared_ptr<AdMessageListenner>& token) = 0;
    virtual void Update() = 0;
};
