/*
 * Forwards an event to the scene's Bridge, or drops it when there is none.
 */
#include "client/ads/EventAnalysisUtil.h"

#include "client/ads/Bridge.h"

void EventAnalysisUtil::TraceVEvent(const std::string& key, const EventObject& obj, EventPlatform eventPlatform) {
    if (Bridge* bridge = Bridge::Instance()) bridge->LogEvent(key, obj, eventPlatform);
}
