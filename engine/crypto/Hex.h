// Hexadecimal text of bytes, two digits per byte. Stateless and thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "engine/crypto/CryptoError.h"

namespace engine {

std::string HexLower(std::string_view bytes);
std::string HexUpper(std::string_view bytes);

// Accepts either case. Throws HexDecodeError for an odd length or a non-hex character.
std::string HexDecode(std::string_view text);

// The value of one hexadecimal digit of either case, or -1 for any other character. The one
// digit decoder of the engine: colour texts of content and rich text use it too.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace engine
