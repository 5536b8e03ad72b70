// A bounded, printable excerpt of outside text (a server's reply, a file's content) for a
// log line, so that no input can make one line huge or break the log's line structure.
// Stateless and thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::size_t kLogExcerptBytes = 512;

// At most `maxBytes` of the start of `text`, cut at a UTF-8 character boundary, with control
// characters written as \xNN; when cut, followed by "... (N bytes in all)".
std::string LogExcerpt(std::string_view text, std::size_t maxBytes = kLogExcerptBytes);

}  // namespace engine
