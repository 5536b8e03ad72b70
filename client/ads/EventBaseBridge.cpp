/*
 * Routes an event to one virtual hook chosen by its platform. The hooks do nothing by default, so
 * a subclass overrides just those it serves.
 */
#include "client/ads/EventBaseBridge.h"

void EventBaseBridge::LogEvent(const std::string& key, const EventObject& obj, EventPlatform eventPlatform) {
    switch (eventPlatform) {
        // All has its own hook and does not fan out to the other four, so a subclass that
        // overrides only LogAFEvent receives nothing for it.
        case EventPlatform::All:
            LogAllPlatformEvent(key, obj);
            break;
        case EventPlatform::AF:
            LogAFEvent(key, obj);
            break;
        case EventPlatform::GA:
            LogGAEvent(key, obj);
            break;
        case EventPlatform::FB:
            LogFBEvent(key, obj);
            break;
        case EventPlatform::UM:
            LogUMEvent(key, obj);
            break;
    }
}

// The base serves no back-end: a subclass overrides what it forwards.
void EventBaseBridge::LogAllPlatformEvent(const std::string&, const EventObject&) {}
void EventBaseBridge::LogAFEvent(const std::string&, const EventObject&) {}
void EventBaseBridge::LogGAEvent(const std::string&, const EventObject&) {}
void EventBaseBridge::LogFBEvent(const std::string&, const EventObject&) {}
void EventBaseBridge::LogUMEvent(const std::string&, const EventObject&) {}
