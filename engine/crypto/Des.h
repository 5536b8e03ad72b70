// Single DES in CBC mode with PKCS#7 padding, spoken by a native SDK's text helpers. DES is
// long broken; it is here for compatibility with that peer only, never for new formats.
// Needs OpenSSL's legacy provider; without it every call throws a CryptoError that says so.
// Stateless and thread-safe. Throws CryptoError.
#pragma once

#include <string>
#include <string_view>

#include "engine/crypto/CryptoError.h"

namespace engine {

inline constexpr std::size_t kDesKeySize = 8;
inline constexpr std::size_t kDesBlockSize = 8;

// `key` and `iv` must be 8 bytes each.
std::string DesCbcEncrypt(std::string_view key, std::string_view iv, std::string_view plain);

// Throws CryptoError for a cipher text that is empty or not whole blocks and for a wrong padding.
std::string DesCbcDecrypt(std::string_view key, std::string_view iv, std::string_view cipher);

}  // namespace engine
