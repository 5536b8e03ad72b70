/*
 * Hashes the whole input in one OpenSSL call with the digest algorithm cached by the shared
 * context; the hexadecimal form is that raw digest passed through HexLower.
 */
#include "engine/crypto/Md5.h"

#include <openssl/evp.h>

#include "engine/crypto/Hex.h"
#include "engine/crypto/OpenSslContext.h"

namespace engine {

std::string Md5Digest(std::string_view data) {
    const EVP_MD* md5 = crypto_detail::OpenSslContext::Shared().Md5();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, md5, nullptr) != 1)
        throw CryptoError("MD5 failed: " + crypto_detail::OpenSslErrorText());
    // The explicit length matters: digest bytes may be zero.
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string Md5Hex(std::string_view data) {
    return HexLower(Md5Digest(data));
}

}  // namespace engine
