// A small publish/subscribe bus keyed by text. Subscribers of a key run in subscription
// order on the publisher's thread. Its table belongs to the current Application.
// Main thread only; not synchronised.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/framework/EventArgs.h"

class EventManager {
public:
    using Handler = std::function<void(const EventArgs&)>;
    // Names one subscription, for RemoveEvent: handlers have no identity of their own.
    using HandlerId = std::uint64_t;

    static HandlerId RegisterEvent(const std::string& eventKey, Handler onRecieve);
    // Calls the key's subscribers once with `parameters` as the arguments. Subscribers added
    // or removed by a subscriber take effect from the next publish. An unknown key does
    // nothing.
    static void PublishEvent(const std::string& eventKey, std::vector<std::any> parameters);
    // Publishes with no arguments at all (EventArgs::args empty).
    static void PublishEvent(const std::string& eventKey);
    // Removes one subscription; the key's entry stays, possibly empty.
    static void RemoveEvent(const std::string& eventKey, HandlerId onRecieve);

    static bool HasEntry(const std::string& eventKey);
    static std::size_t SubscriberCount(const std::string& eventKey);

private:
    static void Publish(const std::string& eventKey, const EventArgs& args);
};
