/*
 * Writes an event's key and JSON parameters to the debug log.
 */
#include "client/ads/DefaultEventBridge.h"

#include "engine/log/Debug.h"

void DefaultEventBridge::LogEvent(const std::string& key, const EventObject& obj, EventPlatform) {
    engine::Debug::Log("log event: " + key + " param: " + obj.JsonText());
}
