/*
 * Owns a private OpenSSL library context and runs ciphers with algorithms fetched from it. The
 * constructor loads the default provider; each algorithm is fetched on its first request under its
 * own once_flag and kept until the destructor, so callers borrow the pointers and must not free
 * them. RunCipher does a whole operation in a cipher context of its own, so a cached algorithm can
 * serve several calls. When OpenSSL reports a failure, the thread's error queue is drained into
 * the exception text.
 */
#include "engine/crypto/OpenSslContext.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include "engine/crypto/CryptoError.h"

namespace engine::crypto_detail {

std::string OpenSslErrorText() {
    std::string text;
    // ERR_get_error removes the entry it returns, so the loop ends with an empty queue and a later
    // failure does not repeat these reasons.
    while (unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        // OpenSSL often queues the same reason twice as it unwinds; once is enough to read.
        if (text.ends_with(buffer)) continue;
        if (!text.empty()) text += "; ";
        text += buffer;
    }
    return text.empty() ? "no details" : text;
}

std::string OpenSslContext::ModuleFolder() const {
    if (m_ModuleDirectory) return *m_ModuleDirectory;
    if (const char* fromEnvironment = std::getenv("OPENSSL_MODULES")) return fromEnvironment;
    // OpenSSL reports its built-in folder as MODULESDIR: "<folder>".
    std::string_view built(OpenSSL_version(OPENSSL_MODULES_DIR));
    // With a single quote mark, open equals close and the text is kept whole.
    if (auto open = built.find('"'), close = built.rfind('"'); open != std::string_view::npos && close > open)
        built = built.substr(open + 1, close - open - 1);
    return std::string(built);
}

OpenSslContext& OpenSslContext::Shared() {
    // The language initialises this once even when threads race here; if the constructor throws,
    // the next call tries again.
    static OpenSslContext shared;
    return shared;
}

OpenSslContext::OpenSslContext(std::optional<std::string> moduleDirectory)
    : m_ModuleDirectory(std::move(moduleDirectory)) {
    m_Context = OSSL_LIB_CTX_new();
    if (m_Context == nullptr) throw CryptoError("cannot create an OpenSSL library context: " + OpenSslErrorText());
    if (m_ModuleDirectory && OSSL_PROVIDER_set_default_search_path(m_Context, m_ModuleDirectory->c_str()) != 1) {
        // A throwing constructor never reaches the destructor, so from here on each failure path
        // frees the context by hand.
        OSSL_LIB_CTX_free(m_Context);
        throw CryptoError("cannot set the OpenSSL module folder: " + OpenSslErrorText());
    }
    // Loading any provider by hand switches off the implicit default one, so it is loaded
    // here explicitly.
    m_Default = OSSL_PROVIDER_load(m_Context, "default");
    if (m_Default == nullptr) {
        std::string reason = OpenSslErrorText();
        OSSL_LIB_CTX_free(m_Context);
        throw CryptoError("cannot load OpenSSL's default provider: " + reason);
    }
}

// Algorithms are released before the providers that implement them, and the library context goes
// last. The EVP free functions ignore null, which covers algorithms that were never requested.
OpenSslContext::~OpenSslContext() {
    EVP_CIPHER_free(m_Aes);
    EVP_CIPHER_free(m_Des);
    EVP_MD_free(m_Md5);
    if (m_Legacy != nullptr) OSSL_PROVIDER_unload(m_Legacy);
    OSSL_PROVIDER_unload(m_Default);
    OSSL_LIB_CTX_free(m_Context);
}

// The caller owns the returned reference. The property string limits the search to one provider,
// as "provider=legacy" does for DES.
EVP_CIPHER* OpenSslContext::FetchCipher(const char* name, const char* properties) {
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(m_Context, name, properties);
    if (cipher == nullptr) throw CryptoError(std::string("OpenSSL has no cipher ") + name + ": " + OpenSslErrorText());
    return cipher;
}

const EVP_CIPHER* OpenSslContext::Aes256Cfb128() {
    // A failed fetch leaves the flag unset, so the next call tries again and throws again.
    std::call_once(m_AesOnce, [this] { m_Aes = FetchCipher("AES-256-CFB", "provider=default"); });
    return m_Aes;
}

const EVP_CIPHER* OpenSslContext::DesCbc() {
    // Failures are stored here instead of thrown, so the flag is set either way: the legacy
    // provider is tried once, and each later call throws the same message.
    std::call_once(m_DesOnce, [this] {
        m_Legacy = OSSL_PROVIDER_load(m_Context, "legacy");
        if (m_Legacy == nullptr) {
            m_DesFailure = "DES needs OpenSSL's legacy provider, but " + ModuleFolder() +
                           "/legacy.so could not be loaded: " + OpenSslErrorText();
            return;
        }
        try {
            m_Des = FetchCipher("DES-CBC", "provider=legacy");
        } catch (const CryptoError& e) {
            m_DesFailure = e.what();
        }
    });
    // call_once returns after the one run has completed, so both members are final here and need
    // no lock.
    if (m_Des == nullptr) throw CryptoError(m_DesFailure);
    return m_Des;
}

const EVP_MD* OpenSslContext::Md5() {
    std::call_once(m_Md5Once, [this] {
        m_Md5 = EVP_MD_fetch(m_Context, "MD5", "provider=default");
        // Throwing out of call_once leaves the flag unset, so the next call fetches again.
        if (m_Md5 == nullptr) throw CryptoError("OpenSSL has no digest MD5: " + OpenSslErrorText());
    });
    return m_Md5;
}

namespace {

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

}  // namespace

std::string RunCipher(const EVP_CIPHER* cipher, std::string_view key, std::string_view iv, std::string_view input,
                      bool encrypt, bool padding, std::string_view what) {
    auto fail = [&](std::string_view step) -> CryptoError {
        return CryptoError(std::string(what) + ": " + std::string(step) + ": " + OpenSslErrorText());
    };
    // OpenSSL gets the key and IV as bare pointers and reads as many bytes as the cipher needs; a
    // shorter string would be read past its end.
    if (key.size() != static_cast<std::size_t>(EVP_CIPHER_get_key_length(cipher)))
        throw CryptoError(std::string(what) + ": the key must be " + std::to_string(EVP_CIPHER_get_key_length(cipher)) +
                          " bytes, not " + std::to_string(key.size()));
    if (iv.size() != static_cast<std::size_t>(EVP_CIPHER_get_iv_length(cipher)))
        throw CryptoError(std::string(what) + ": the IV must be " + std::to_string(EVP_CIPHER_get_iv_length(cipher)) +
                          " bytes, not " + std::to_string(iv.size()));
    // EVP_CipherUpdate takes the length as an int. The margin of 64 leaves room for the extra
    // block, so written + finalWritten cannot overflow either.
    if (input.size() > static_cast<std::size_t>(INT_MAX) - 64)
        throw CryptoError(std::string(what) + ": input too large");

    std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
    if (!context) throw fail("cannot create a cipher context");
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.data());
    if (EVP_CipherInit_ex2(context.get(), cipher, keyBytes, ivBytes, encrypt ? 1 : 0, nullptr) != 1)
        throw fail("cannot start");
    if (EVP_CIPHER_CTX_set_padding(context.get(), padding ? 1 : 0) != 1) throw fail("cannot set the padding");

    // The spare block takes the padding: under DES-CBC, 5 bytes become 8, and 16 become 24.
    std::string output(input.size() + static_cast<std::size_t>(EVP_CIPHER_get_block_size(cipher)), '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    if (EVP_CipherUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1)
        throw fail("cannot process the input");
    int finalWritten = 0;
    // Writes behind the output of the update. When decrypting with padding, OpenSSL holds back the
    // last block until this call, which checks and strips the padding.
    if (EVP_CipherFinal_ex(context.get(), out + written, &finalWritten) != 1)
        throw fail(encrypt ? "cannot finish" : "wrong padding or length");
    // Cuts the unused tail: one DES block that decrypts to 5 bytes has a 16-byte buffer, written 0
    // and finalWritten 5.
    output.resize(static_cast<std::size_t>(written + finalWritten));
    return output;
}

}  // namespace engine::crypto_detail
