// The scene singleton through which the game reaches ads and analytics without knowing the
// back-end. It installs the in-process event bridge on every platform when it is created.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "client/ads/EventObject.h"
#include "client/ads/EventPlatform.h"
#include "client/ads/IEventBridge.h"
#include "client/framework/MonoSingleton.h"

class Bridge : public MonoSingleton<Bridge> {
public:
    Bridge();

    IEventBridge* EventBridge() const { return m_EventBridge.get(); }
    // Replaces the event bridge, for a build that forwards analytics to a native back-end.
    void SetEventBridge(std::shared_ptr<IEventBridge> bridge) { m_EventBridge = std::move(bridge); }

    void LogEvent(const std::string& key, const EventObject& obj, EventPlatform eventPlatform);

private:
    std::shared_ptr<IEventBridge> m_EventBridge;
};
