/*
 * Forwards each ad request and analytics event to the bridge currently installed. The ads and
 * event pointers are separate, so one can be replaced without the other. The setters accept null,
 * so the calls here check first and otherwise do nothing, answer false or return null. Update
 * passes the frame tick to the ads bridge, which is when queued states reach their handlers.
 */
#include "client/ads/Bridge.h"

#include "client/ads/DefaultAdsBridge.h"
#include "client/ads/DefaultEventBridge.h"

Bridge::Bridge()
    : m_AdsBridge(std::make_shared<DefaultAdsBridge>()), m_EventBridge(std::make_shared<DefaultEventBridge>()) {}

void Bridge::Update() {
    // Held: a listener may replace the bridge while it drains.
    if (auto bridge = m_AdsBridge) bridge->Update();
}

void Bridge::LoadAd(const std::string& placement, BridgeAdType adType, const std::optional<AdSettings>& settings) {
    if (m_AdsBridge) m_AdsBridge->LoadAds(placement, adType, settings);
}

bool Bridge::IsAdReady(const std::string& placement, BridgeAdType adType) {
    return m_AdsBridge && m_AdsBridge->IsAdReady(placement, adType);
}

void Bridge::ShowAd(const std::string& placement, BridgeAdType adType, const std::optional<AdSettings>& settings) {
    if (m_AdsBridge) m_AdsBridge->ShowAd(placement, adType, settings);
}

void Bridge::CloseAd(const std::string& placement, BridgeAdType adType) {
    if (m_AdsBridge) m_AdsBridge->CloseAd(placement, adType);
}

std::shared_ptr<AdMessageListenner> Bridge::RegesterAdState(const std::string& placement, BridgeAdType adType,
                                                            IAdsBridge::Handler handler) {
    // A null token means nothing was registered. SetAdsBridge does not carry registrations over to
    // the new bridge, so listeners must register again after a swap.
    if (!m_AdsBridge) return nullptr;
    return m_AdsBridge->RegesterAdState(placement, adType, std::move(handler));
}

void Bridge::UnRegisterAdState(const std::shared_ptr<AdMessageListenner>& listenner) {
    if (m_AdsBridge) m_AdsBridge->UnRegisterAdState(listenner);
}

void Bridge::LogEvent(const std::string& key, const EventObject& obj, EventPlatform eventPlatform) {
    if (m_EventBridge) m_EventBridge->LogEvent(key, obj, eventPlatform);
}
