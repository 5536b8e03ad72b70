// MD5 digests, for request signatures and the game's text helpers (not for security).
// Stateless and thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "engine/crypto/CryptoError.h"

namespace engine {

// The 16 raw digest bytes of `data`.
std::string Md5Digest(std::string_view data);

// The digest as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view data);

}  // namespace engine
