/*
 * Encrypts text padded to whole blocks and, on the way back, checks the padding before stripping
 * it. The seal and open pair wraps these two steps and carries the IV in front of the cipher text,
 * so the receiver needs only the key.
 */
#include "engine/crypto/Aes.h"

#include "engine/crypto/OpenSslContext.h"
#include "engine/crypto/SecureRandom.h"

namespace engine {

std::string AesCfbEncrypt(std::string_view key, std::string_view iv, std::string_view plain) {
    // CFB is a stream mode, so OpenSSL pads nothing; the wire format still wants PKCS#7,
    // a whole block of it when the text is already block-aligned.
    std::size_t padLength = kAesBlockSize - plain.size() % kAesBlockSize;
    // Each padding byte holds the padding's length: 5 bytes of text get 11 bytes of value 11, and
    // 16 bytes get 16 of value 16. The last byte therefore tells the decrypting side how much to
    // remove.
    std::string padded;
    padded.reserve(plain.size() + padLength);
    padded.append(plain).append(padLength, static_cast<char>(padLength));
    const EVP_CIPHER* cipher = crypto_detail::OpenSslContext::Shared().Aes256Cfb128();
    return crypto_detail::RunCipher(cipher, key, iv, padded, true, false, "AES-256-CFB encryption");
}

std::string AesCfbDecrypt(std::string_view key, std::string_view iv, std::string_view cipherText) {
    // Even an empty plain text encrypts to one full block, so an empty input is never valid here.
    if (cipherText.empty() || cipherText.size() % kAesBlockSize != 0)
        throw CryptoError("AES-256-CFB decryption: the cipher text must be whole 16-byte blocks, not " +
                          std::to_string(cipherText.size()) + " bytes");
    const EVP_CIPHER* cipher = crypto_detail::OpenSslContext::Shared().Aes256Cfb128();
    std::string plain = crypto_detail::RunCipher(cipher, key, iv, cipherText, false, false, "AES-256-CFB decryption");

    auto padLength = static_cast<unsigned char>(plain.back());
    // The range is checked before the loop, which subtracts this length from the text size to find
    // where the padding starts.
    bool valid = padLength >= 1 && padLength <= kAesBlockSize;
    if (valid) {
        for (std::size_t i = plain.size() - padLength; i < plain.size(); ++i)
            valid = valid && static_cast<unsigned char>(plain[i]) == padLength;
    }
    if (!valid) throw CryptoError("AES-256-CFB decryption: wrong padding (wrong key or damaged cipher text)");
    plain.resize(plain.size() - padLength);
    return plain;
}

std::string AesCfbSeal(std::string_view key, std::string_view plain) {
    std::string sealed = SecureRandomBytes(kAesBlockSize);
    // The call reads `sealed` while it holds just the IV; the cipher text is appended after the
    // call returns.
    sealed += AesCfbEncrypt(key, sealed, plain);
    return sealed;
}

std::string AesCfbOpen(std::string_view key, std::string_view sealed) {
    // Exactly 16 bytes pass this check but leave an empty cipher text, which AesCfbDecrypt
    // rejects.
    if (sealed.size() < kAesBlockSize)
        throw CryptoError("AES-256-CFB decryption: " + std::to_string(sealed.size()) +
                          " bytes cannot hold the 16-byte IV");
    return AesCfbDecrypt(key, sealed.substr(0, kAesBlockSize), sealed.substr(kAesBlockSize));
}

}  // namespace engine
