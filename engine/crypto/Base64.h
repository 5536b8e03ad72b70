// Base64 in the standard alphabet with padding, and the URL-safe form of the request
// envelope: "-" and "_" for "+" and "/", and no "=" (the decoder restores the padding from
// the length). Stateless and thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "engine/crypto/CryptoError.h"

namespace engine {

std::string Base64Encode(std::string_view bytes);

// Strict: only the standard alphabet, padding to a multiple of four, "=" only at the end,
// no white space. Throws Base64DecodeError naming the offending position.
std::string Base64Decode(std::string_view text);

std::string Base64UrlEncode(std::string_view bytes);

// Maps "-" and "_" back, pads to a multiple of four and decodes as standard Base64, so
// padded text and the standard alphabet are accepted as well. A length of 4n+1 can never
// be Base64. Throws Base64DecodeError naming the offending position.
std::string Base64UrlDecode(std::string_view text);

}  // namespace engine
