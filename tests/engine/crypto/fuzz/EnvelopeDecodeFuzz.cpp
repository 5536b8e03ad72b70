// Fuzz target: arbitrary text where the envelope expects URL-safe Base64 of an IV and AES
// cipher text, and the same bytes through the other text decoders. Only the named errors
// may come out; what decodes must encode back to an equivalent text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Hex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string key = "k3y0f32asciichars0123456789abcde";
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        std::string sealed = engine::Base64UrlDecode(text);
        if (engine::Base64Decode(engine::Base64Encode(sealed)) != sealed) std::abort();
        if (engine::Base64UrlDecode(engine::Base64UrlEncode(sealed)) != sealed) std::abort();
        std::string plain = engine::AesCfbOpen(key, sealed);
        if (engine::AesCfbOpen(key, engine::AesCfbSeal(key, plain)) != plain) std::abort();
    } catch (const engine::Base64DecodeError&) {
    } catch (const engine::CryptoError&) {
    }
    try {
        std::string bytes = engine::Base64Decode(text);
        if (engine::Base64Encode(bytes).size() != text.size()) std::abort();
    } catch (const engine::Base64DecodeError&) {
    }
    try {
        std::string bytes = engine::HexDecode(text);
        if (engine::HexLower(bytes).size() != text.size()) std::abort();
    } catch (const engine::HexDecodeError&) {
    }
    return 0;
}
