// The JSON document tree used across the engine, the game and the reference server, with
// parsing and the two renderings. Member order is kept as inserted (or as read).
// Stateless and thread-safe; a Json value itself is not synchronised.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/json/JsonErrors.h"

namespace engine {

using Json = nlohmann::ordered_json;

// Parses one complete JSON text. Throws JsonParseError on anything else, including an empty
// text, trailing content and invalid UTF-8.
Json ParseJson(std::string_view text);

// One line, no spaces. Throws JsonEncodeError for a string that is not valid UTF-8.
std::string DumpCompact(const Json& value);

// Two spaces per level, ": " after member names, line feeds, no trailing line feed.
// Non-ASCII characters are written as UTF-8. Throws JsonEncodeError like DumpCompact.
std::string DumpIndented(const Json& value);

}  // namespace engine
