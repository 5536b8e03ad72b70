// The analytics side of the bridge: hands an event with its parameters to one back-end or
// to all of them. Main thread only.
#pragma once

#include <string>

#include "client/ads/EventObject.h"
#include "client/ads/EventPlatform.h"

class IEventBridge {
public:
    virtual ~IEventBridge() = default;
    virtual void LogEvent(const std::string& key, const EventObject& obj, EventPlatform eventPlatform) = 0;
};
