#include "engine/log/LogExcerpt.h"

#include <algorithm>

namespace engine {

std::string LogExcerpt(std::string_view text, std::size_t maxBytes) {
    std::size_t keep = std::min(text.size(), maxBytes);
    // Never end inside a multi-byte character: step back over continuation bytes and the
    // lead byte of the character they belong to when that character does not fit whole.
    if (keep < text.size()) {
        std::size_t start = keep;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xc0) == 0x80) --start;
        keep = start;
    }
    std::string out;
    out.reserve(keep + 32);
    for (char c : text.substr(0, keep)) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    if (keep < text.size()) out += "... (" + std::to_string(text.size()) + " bytes in all)";
    return out;
}

}  // namespace engine
