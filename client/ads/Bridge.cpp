#include "client/ads/Bridge.h"

#include "client/ads/DefaultEventBridge.h"

Bridge::Bridge() : m_EventBridge(std::make_shared<DefaultEventBridge>()) {}

void Bridge::LogEvent(const std::string& key, const EventObject& obj, EventPlatform eventPlatform) {
    if (m_EventBridge) m_EventBridge->LogEvent(key, obj, eventPlatform);
}
