// Text the automation driver writes about what a script sent or what the game holds: short
// quoted excerpts that are always printable, valid UTF-8 and free of NUL, and answers made
// encodable whatever the values inside them. Stateless and thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/json/Json.h"

namespace engine {

inline constexpr std::size_t kDriverExcerptBytes = 120;

// At most `maxBytes` of `text`, cut at a character boundary and then followed by
// "... (N bytes in all)", with control bytes, DEL and bytes that are not part of valid UTF-8
// written as \xNN.
std::string DriverExcerpt(std::string_view text, std::size_t maxBytes = kDriverExcerptBytes);

// The excerpt in double quotes, with quotes and backslashes inside escaped.
std::string DriverQuote(std::string_view text, std::size_t maxBytes = kDriverExcerptBytes);

// `text` with each byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);
bool IsValidUtf8(std::string_view text);

// Replaces what JSON text cannot carry: strings and member names that are not UTF-8 (as
// ValidUtf8 does) and numbers that are not finite (by null). True when anything changed.
bool MakeEncodable(Json& value);

}  // namespace engine
