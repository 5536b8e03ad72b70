// An event bridge that dispatches by platform to one hook per back-end; back-ends override
// the hooks they serve. Unknown platforms do nothing. Main thread only.
#pragma once

#include "client/ads/IEventBridge.h"

class EventBaseBridge : public IEventBridge {
public:
    void LogEvent(const std::string& key, const EventObject& obj, EventPlatform eventPlatform) override;

    virtual void LogAllPlatformEvent(const std::string& key, const EventObject& obj);
    virtual void LogAFEvent(const std::string& key, const EventObject& obj);
    virtual void LogGAEvent(const std::string& key, const EventObject& obj);
    virtual void LogFBEvent(const std::string& key, const EventObject& obj);
    virtual void LogUMEvent(const std::string& key, const EventObject& obj);
};
