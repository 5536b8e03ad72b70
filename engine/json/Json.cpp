#include "engine/json/Json.h"

#include <cmath>
#include <cstring>

namespace engine {
namespace {

// The longest library message kept. Its "last read" quotes the token it was reading, which
// for an unterminated string is the rest of the text, however long.
constexpr std::size_t kMaxMessageBytes = 240;

// nlohmann prefixes its messages with "[json.exception.parse_error.101] "; the prefix means
// nothing to a reader of our logs.
std::string WithoutLibraryPrefix(const char* what) {
    std::string_view text(what);
    if (text.starts_with("[json.exception.")) {
        if (auto end = text.find("] "); end != std::string_view::npos) text.remove_prefix(end + 2);
    }
    if (text.size() <= kMaxMessageBytes) return std::string(text);
    std::size_t keep = kMaxMessageBytes;
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xc0) == 0x80) --keep;
    return std::string(text.substr(0, keep)) + "... (" + std::to_string(text.size()) + " bytes)";
}

// The library writes NaN and infinities as null without a word; a value that silently
// changes kind on the wire is worse than an error.
void CheckFinite(const Json& value) {
    if (value.is_number_float()) {
        if (!std::isfinite(value.get<double>())) throw JsonEncodeError("cannot write a non-finite number as JSON");
    } else if (value.is_structured()) {
        for (const auto& element : value) CheckFinite(element);
    }
}

std::string Dump(const Json& value, int indent) {
    CheckFinite(value);
    try {
        return value.dump(indent, ' ', false, Json::error_handler_t::strict);
    } catch (const Json::type_error& e) {
        throw JsonEncodeError(WithoutLibraryPrefix(e.what()));
    }
}

// Where the string whose opening quote is at `open` ends: its closing quote, the first one
// after an even number of backslashes; npos when the text ends first. Strings are most of a
// reply envelope's bytes, so they are skipped with memchr rather than byte by byte.
std::size_t ClosingQuote(std::string_view text, std::size_t open) {
    for (std::size_t from = open + 1; from < text.size();) {
        const void* found = std::memchr(text.data() + from, '"', text.size() - from);
        if (found == nullptr) return std::string_view::npos;
        std::size_t quote = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        std::size_t backslashes = 0;
        while (text[quote - 1 - backslashes] == '\\') ++backslashes;
        if (backslashes % 2 == 0) return quote;
        from = quote + 1;
    }
    return std::string_view::npos;
}

// One pass over the text, outside strings, before the library builds anything.
void CheckDepth(std::string_view text) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            i = ClosingQuote(text, i);
            if (i == std::string_view::npos) return;  // unterminated: the library reports it
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                throw JsonParseError("invalid JSON: nesting deeper than " + std::to_string(kMaxJsonDepth) +
                                         " levels at byte " + std::to_string(i + 1),
                                     i + 1);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

}  // namespace

Json ParseJson(std::string_view text) {
    // The library takes a NUL byte for the end of the input and would accept whatever came
    // before it; NUL is never legal JSON text, not even inside a string.
    if (auto nul = text.find('\0'); nul != std::string_view::npos) {
        throw JsonParseError("invalid JSON: a NUL byte at byte " + std::to_string(nul + 1), nul + 1);
    }
    CheckDepth(text);
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        throw JsonParseError("invalid JSON: " + WithoutLibraryPrefix(e.what()), e.byte);
    } catch (const Json::exception& e) {
        // Other library failures during parsing (for instance a number out of any range)
        // still get our named type.
        throw JsonParseError("invalid JSON: " + WithoutLibraryPrefix(e.what()), 0);
    }
}

std::string DumpCompact(const Json& value) {
    return Dump(value, -1);
}

std::string DumpIndented(const Json& value) {
    return Dump(value, 2);
}

}  // namespace engine
