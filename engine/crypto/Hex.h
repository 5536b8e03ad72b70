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

}  // namespace engine
