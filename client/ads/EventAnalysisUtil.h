// The one entry through which game code reports analytics events: the event and its
// optional parameter record go to the Bridge's event bridge. Main thread only.
#pragma once

#include <string>

#include "client/ads/EventObject.h"
#include "client/ads/EventPlatform.h"

class EventAnalysisUtil {
public:
    static void TraceVEvent(const std::string& key, const EventObject& obj, EventPlatform eventPlatform);
};
