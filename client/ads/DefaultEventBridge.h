// The in-process event bridge: every event, whatever its platform, becomes one debug line
// "log event: <key> param: <parameters' JSON>". Main thread only.
#pragma once

#include "client/ads/IEventBridge.h"

class DefaultEventBridge : public IEventBridge {
public:
    void LogEvent(const std::string& key, const EventObject& obj, EventPlatform eventPlatform) override;
};
