// What an analytics event carries: nothing, a number, a text, or a parameter record kept
// as its JSON value. Records convert implicitly, so callers pass their ...Args record
// directly. Value type; not synchronised.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>

#include "engine/json/Json.h"
#include "engine/json/Record.h"

class EventObject {
public:
    enum class Kind { None, Number, Text, Record };

    EventObject() = default;
    EventObject(std::nullptr_t) {}

    // A record gets a last chance to fill derived fields (OnBeforeSerialize) before it is
    // serialised, on a copy, so the caller's record is untouched.
    template <class R>
    requires engine::json_detail::Record<R> EventObject(R record) : m_Kind(Kind::Record) {
        if constexpr (requires { record.OnBeforeSerialize(); }) record.OnBeforeSerialize();
        m_Json = engine::ToJson(record);
    }

    static EventObject Number(float value);
    static EventObject Text(std::string text);

    Kind kind() const { return m_Kind; }
    float number() const { return m_Number; }
    const std::string& text() const { return m_Text; }
    const engine::Json& json() const { return m_Json; }

    // The record's compact JSON; empty for no record. A number or a text gives its JSON
    // value.
    std::string JsonText() const;
    // The record's top-level members as texts (a text member without its quotes).
    std::map<std::string, std::string> Map() const;

private:
    Kind m_Kind = Kind::None;
    float m_Number = 0;
    std::string m_Text;
    engine::Json m_Json;
};
