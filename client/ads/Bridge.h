// The scene singleton through which the game reaches ads and analytics without knowing the
// back-end. It installs the in-process pair (DefaultAdsBridge, DefaultEventBridge) when it is
// created, on every platform; a build with a native back-end, or the desktop's visible test
// ad, replaces a bridge through the setters. It drains the ads bridge's state reports once
// per frame in its Update. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "client/ads/EventObject.h"
#include "client/ads/EventPlatform.h"
#include "client/ads/IAdsBridge.h"
#include "client/ads/IEventBridge.h"
#include "client/framework/MonoSingleton.h"

class Bridge : public MonoSingleton<Bridge> {
public:
    Bridge();

    IAdsBridge* AdsBridge() const { return m_AdsBridge.get(); }
    IEventBridge* EventBridge() const { return m_EventBridge.get(); }
    bool IsAdsInitialized() const { return m_AdsBridge && m_AdsBridge->IsInitialized(); }

    // Replace a bridge, for a build that forwards ads or analytics to another back-end.
    void SetAdsBridge(std::shared_ptr<IAdsBridge> bridge) { m_AdsBridge = std::move(bridge); }
    void SetEventBridge(std::shared_ptr<IEventBridge> bridge) { m_EventBridge = std::move(bridge); }

    void LoadAd(const std::string& placement, BridgeAdType adType, const std::optional<AdSettings>& settings = {});
    bool IsAdReady(const std::string& placement, BridgeAdType adType);
    void ShowAd(const std::string& placement, BridgeAdType adType, const std::optional<AdSettings>& settings = {});
    void CloseAd(const std::string& placement, BridgeAdType adType);
    std::shared_ptr<AdMessageListenner> RegesterAdState(const std::string& placement, BridgeAdType adType,
                                                        IAdsBridge::Handler handler);
    void UnRegisterAdState(const std::shared_ptr<AdMessageListenner>& listenner);

    void LogEvent(const std::string& key, const EventObject& obj, EventPlatform eventPlatform);

protected:
    void Update() override;

private:
    std::shared_ptr<IAdsBridge> m_AdsBridge;
    std::shared_ptr<IEventBridge> m_EventBridge;
};
