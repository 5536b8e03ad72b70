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

// Deepest nesting of lists and objects that ParseJson accepts. The library copies and renders
// trees recursively, so a deeper tree from outside could exhaust the stack; no document of
// ours comes near this.
inline constexpr int kMaxJsonDepth = 512;

// Parses one complete JSON text. Throws JsonParseError on anything else, including an empty
// text, trailing content, a NUL byte anywhere, invalid UTF-8 and nesting deeper than
// kMaxJsonDepth.
Json ParseJson(std::string_view text);

// One line, no spaces. Throws JsonEncodeError for a string that is not valid UTF-8.
std::string DumpCompact(const Json& value);

// Two spaces per level, ": " after member names, line feeds, no trailing line feed.
// Non-ASCII characters are written as UTF-8. Throws JsonEncodeError like DumpCompact.
std::string DumpIndented(const Json& value);

}  // namespace engine
