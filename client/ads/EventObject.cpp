/*
 * Turns an event's payload into a JSON value when it is made, then gives it back as text or as a
 * map. The kind decides the reading: None gives empty text, and only a Record fills the map.
 */
#include "client/ads/EventObject.h"

EventObject EventObject::Number(float value) {
    EventObject object;
    object.m_Kind = Kind::Number;
    object.m_Number = value;
    object.m_Json = engine::ToJson(value);
    return object;
}

EventObject EventObject::Text(std::string text) {
    EventObject object;
    object.m_Kind = Kind::Text;
    // Copied here, before the next line moves the text away.
    object.m_Json = text;
    object.m_Text = std::move(text);
    return object;
}

std::string EventObject::JsonText() const {
    if (m_Kind == Kind::None) return "";
    return engine::DumpCompact(m_Json);
}

std::map<std::string, std::string> EventObject::Map() const {
    std::map<std::string, std::string> map;
    if (m_Kind != Kind::Record) return map;
    for (const auto& [name, value] : m_Json.items()) {
        // Dumping a string would add quotes, so strings are taken raw; a number 12 becomes "12".
        map[name] = value.is_string() ? value.get<std::string>() : engine::DumpCompact(value);
    }
    return map;
}
