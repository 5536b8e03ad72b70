// The OpenSSL library context that every call of this layer runs in: our own, so that what
// we need is loaded explicitly and a system configuration file cannot change it. It holds
// the default provider and, loaded on first need, the legacy provider (for DES), and caches
// the fetched algorithms. Internal to engine/crypto; created on first use, thread-safe.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <openssl/types.h>

namespace engine::crypto_detail {

class OpenSslContext {
public:
    // The process-wide context, created on first use. Throws CryptoError if OpenSSL cannot
    // create it or load its default provider.
    static OpenSslContext& Shared();

    explicit OpenSslContext(std::optional<std::string> moduleDirectory = std::nullopt);
    ~OpenSslContext();
    OpenSslContext(const OpenSslContext&) = delete;
    OpenSslContext& operator=(const OpenSslContext&) = delete;

    OSSL_LIB_CTX* Get() const { return m_Context; }

    const EVP_CIPHER* Aes256Cfb128();
    // Loads the legacy provider first; throws CryptoError naming the module folder when it
    // is missing.
    const EVP_CIPHER* DesCbc();
    const EVP_MD* Md5();

private:
    EVP_CIPHER* FetchCipher(const char* name, const char* properties);
    // Where OpenSSL looks for provider modules: ours if given, else OPENSSL_MODULES, else
    // the folder OpenSSL was built with.
    std::string ModuleFolder() const;

    std::optional<std::string> m_ModuleDirectory;

    OSSL_LIB_CTX* m_Context = nullptr;
    OSSL_PROVIDER* m_Default = nullptr;
    std::once_flag m_AesOnce, m_DesOnce, m_Md5Once;
    EVP_CIPHER* m_Aes = nullptr;
    EVP_CIPHER* m_Des = nullptr;
    EVP_MD* m_Md5 = nullptr;
    OSSL_PROVIDER* m_Legacy = nullptr;
    std::string m_DesFailure;
};

// Drains this thread's OpenSSL error queue into one line ("no details" when it is empty).
std::string OpenSslErrorText();

// Runs one whole cipher operation. With `padding`, OpenSSL adds or checks PKCS#7 (block
// modes only). Throws CryptoError with `what` and OpenSSL's reasons.
std::string RunCipher(const EVP_CIPHER* cipher, std::string_view key, std::string_view iv, std::string_view input,
                      bool encrypt, bool padding, std::string_view what);

}  // namespace engine::crypto_detail
