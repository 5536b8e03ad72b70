/*
 * Both directions take the cached DES-CBC algorithm from the shared OpenSSL context, which throws
 * when it could not be fetched, and leave the key and IV size checks and the work to RunCipher.
 */
#include "engine/crypto/Des.h"

#include "engine/crypto/OpenSslContext.h"

namespace engine {

std::string DesCbcEncrypt(std::string_view key, std::string_view iv, std::string_view plain) {
    const EVP_CIPHER* cipher = crypto_detail::OpenSslContext::Shared().DesCbc();
    return crypto_detail::RunCipher(cipher, key, iv, plain, true, true, "DES-CBC encryption");
}

std::string DesCbcDecrypt(std::string_view key, std::string_view iv, std::string_view cipherText) {
    const EVP_CIPHER* cipher = crypto_detail::OpenSslContext::Shared().DesCbc();
    // PKCS#7 adds 1 to 8 bytes, so even an empty plain text encrypts to one block of 8.
    if (cipherText.empty() || cipherText.size() % kDesBlockSize != 0)
        throw CryptoError("DES-CBC decryption: the cipher text must be whole 8-byte blocks, not " +
                          std::to_string(cipherText.size()) + " bytes");
    return crypto_detail::RunCipher(cipher, key, iv, cipherText, false, true, "DES-CBC decryption");
}

}  // namespace engine
