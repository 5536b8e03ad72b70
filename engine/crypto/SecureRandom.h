// Cryptographically secure random values from OpenSSL's generator, for IVs, identifiers
// and tokens. Thread-safe. Throws CryptoError if the generator cannot be seeded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/crypto/CryptoError.h"

namespace engine {

void SecureRandomFill(std::span<std::uint8_t> out);

std::string SecureRandomBytes(std::size_t count);

std::uint64_t SecureRandomUInt64();

// Uniform in [min, max] (both included), without modulo bias. Throws std::invalid_argument
// when min > max.
std::int64_t SecureRandomInt(std::int64_t min, std::int64_t max);

}  // namespace engine
