#include "engine/crypto/SecureRandom.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include <openssl/rand.h>

#include "engine/crypto/OpenSslContext.h"

namespace engine {

void SecureRandomFill(std::span<std::uint8_t> out) {
    auto& context = crypto_detail::OpenSslContext::Shared();
    // RAND_bytes_ex takes a size_t, but stay within what every OpenSSL 3 build handles at once.
    constexpr std::size_t kChunk = 1u << 20;
    for (std::size_t offset = 0; offset < out.size(); offset += kChunk) {
        std::size_t count = std::min(kChunk, out.size() - offset);
        if (RAND_bytes_ex(context.Get(), out.data() + offset, count, 0) != 1)
            throw CryptoError("the secure random generator failed: " + crypto_detail::OpenSslErrorText());
    }
}

std::string SecureRandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    SecureRandomFill(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
    return bytes;
}

std::uint64_t SecureRandomUInt64() {
    std::uint64_t value = 0;
    SecureRandomFill(std::span(reinterpret_cast<std::uint8_t*>(&value), sizeof value));
    return value;
}

std::int64_t SecureRandomInt(std::int64_t min, std::int64_t max) {
    if (min > max) throw std::invalid_argument("SecureRandomInt: min is greater than max");
    // Span of the range minus one, in unsigned arithmetic so that the full int64 range fits.
    std::uint64_t span = static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min);
    std::uint64_t draw = SecureRandomUInt64();
    if (span != UINT64_MAX) {
        // Reject the top sliver that would make some results more likely than others.
        std::uint64_t buckets = span + 1;
        std::uint64_t limit = UINT64_MAX - (UINT64_MAX % buckets + 1) % buckets;
        while (draw > limit) draw = SecureRandomUInt64();
        draw %= buckets;
    }
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(min) + draw);
}

}  // namespace engine
