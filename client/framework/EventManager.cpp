/*
 * Keeps lists of handlers under text keys and calls them when a key is published. Both
 * PublishEvent overloads wrap their input in an EventArgs and go through Publish, which works on a
 * copy of the key's list. The table comes from ApplicationState, and the id given out on
 * registration is what removes a handler again.
 */
#include "client/framework/EventManager.h"

#include <map>
#include <utility>

#include "client/framework/ApplicationState.h"

namespace {

struct Subscriber {
    EventManager::HandlerId id;
    EventManager::Handler handler;
};

struct EventTable {
    std::map<std::string, std::vector<Subscriber>> m_EventDics;
    // Shared by all keys and starting at 1, so no two subscriptions in a table get the same id and
    // 0 is not handed out at the start.
    EventManager::HandlerId nextId = 1;
};

}  // namespace

EventManager::HandlerId EventManager::RegisterEvent(const std::string& eventKey, Handler onRecieve) {
    auto& table = ApplicationState<EventTable>();
    HandlerId id = table.nextId++;
    table.m_EventDics[eventKey].push_back({id, std::move(onRecieve)});
    return id;
}

void EventManager::PublishEvent(const std::string& eventKey, std::vector<std::any> parameters) {
    EventArgs args;
    // An empty vector still counts as present arguments here, unlike the overload without
    // parameters, which leaves args unset.
    args.args = std::move(parameters);
    Publish(eventKey, args);
}

void EventManager::PublishEvent(const std::string& eventKey) {
    Publish(eventKey, EventArgs{});
}

void EventManager::Publish(const std::string& eventKey, const EventArgs& args) {
    auto& table = ApplicationState<EventTable>();
    auto it = table.m_EventDics.find(eventKey);
    if (it == table.m_EventDics.end() || it->second.empty()) return;
    // A snapshot: a subscriber may register or remove subscribers of the same key.
    auto subscribers = it->second;
    // These are copies of the handlers, so state a handler captured by value and changes does not
    // last to the next publish.
    for (auto& subscriber : subscribers) {
        if (subscriber.handler) subscriber.handler(args);
    }
}

void EventManager::RemoveEvent(const std::string& eventKey, HandlerId onRecieve) {
    auto& table = ApplicationState<EventTable>();
    auto it = table.m_EventDics.find(eventKey);
    if (it == table.m_EventDics.end()) return;
    std::erase_if(it->second, [&](const Subscriber& s) { return s.id == onRecieve; });
}

bool EventManager::HasEntry(const std::string& eventKey) {
    return ApplicationState<EventTable>().m_EventDics.contains(eventKey);
}

std::size_t EventManager::SubscriberCount(const std::string& eventKey) {
    auto& table = ApplicationState<EventTable>();
    auto it = table.m_EventDics.find(eventKey);
    return it == table.m_EventDics.end() ? 0 : it->second.size();
}
