// AES-256 in CFB mode with 128-bit feedback segments and PKCS#7 padding, the cipher of the
// game server's request envelope. CFB itself needs no padding; the padding is part of the
// wire format, so the cipher text is always a whole number of 16-byte blocks.
// Stateless and thread-safe. Throws CryptoError.
#pragma once

#include <string>
#include <string_view>

#include "engine/crypto/CryptoError.h"

namespace engine {

inline constexpr std::size_t kAesKeySize = 32;
inline constexpr std::size_t kAesBlockSize = 16;

// `key` must be 32 bytes and `iv` 16 bytes. Never reuse an IV with the same key: take it
// from SecureRandomBytes, or use AesCfbSeal.
std::string AesCfbEncrypt(std::string_view key, std::string_view iv, std::string_view plain);

// Throws CryptoError for a cipher text that is empty or not whole blocks, and for a wrong
// padding (which is what a wrong key usually produces).
std::string AesCfbDecrypt(std::string_view key, std::string_view iv, std::string_view cipher);

// A fresh random IV followed by the cipher text.
std::string AesCfbSeal(std::string_view key, std::string_view plain);

// The reverse of AesCfbSeal: the first 16 bytes are the IV.
std::string AesCfbOpen(std::string_view key, std::string_view sealed);

}  // namespace engine
