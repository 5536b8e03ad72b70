// The cost of sealing one request payload (AES-256-CFB with PKCS#7 plus its MD5 signature)
// through our layer, next to the same work done with bare OpenSSL calls on a cached cipher
// and digest. The difference is what the layer adds: the padding copy, the per-call cipher
// context and the checks.
#include <string>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include "engine/crypto/Aes.h"
#include "engine/crypto/Md5.h"

namespace {

const std::string kKey = "k3y0f32asciichars0123456789abcde";
const std::string kIv(16, '\x42');

std::string OneKilobyteText() {
    std::string text;
    while (text.size() < 1024) text += "{\n  \"grass\": 100,\n  \"version\": \"1\",\n  \"token\": \"abcdef\"\n}";
    text.resize(1024);
    return text;
}

void EngineAesCfbAndMd5(benchmark::State& state) {
    const std::string text = OneKilobyteText();
    for (auto _ : state) {
        std::string cipher = engine::AesCfbEncrypt(kKey, kIv, text);
        std::string sign = engine::Md5Hex(text);
        benchmark::DoNotOptimize(cipher.data());
        benchmark::DoNotOptimize(sign.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(EngineAesCfbAndMd5);

void BareOpensslAesCfbAndMd5(benchmark::State& state) {
    const std::string text = OneKilobyteText();
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CFB", nullptr);
    EVP_MD* md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    if (cipher == nullptr || md5 == nullptr || context == nullptr) {
        state.SkipWithError("OpenSSL could not fetch AES-256-CFB or MD5");
        return;
    }
    // The same padded input the layer encrypts, prepared once: the bare form only encrypts.
    std::string padded = text + std::string(16, '\x10');
    unsigned char out[2048];
    unsigned char digest[EVP_MAX_MD_SIZE];
    for (auto _ : state) {
        int written = 0, finalWritten = 0;
        EVP_EncryptInit_ex2(context, cipher, reinterpret_cast<const unsigned char*>(kKey.data()),
                            reinterpret_cast<const unsigned char*>(kIv.data()), nullptr);
        EVP_EncryptUpdate(context, out, &written, reinterpret_cast<const unsigned char*>(padded.data()),
                          static_cast<int>(padded.size()));
        EVP_EncryptFinal_ex(context, out + written, &finalWritten);
        unsigned int digestLength = 0;
        EVP_Digest(text.data(), text.size(), digest, &digestLength, md5, nullptr);
        benchmark::DoNotOptimize(out);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    EVP_CIPHER_CTX_free(context);
    EVP_MD_free(md5);
    EVP_CIPHER_free(cipher);
}
BENCHMARK(BareOpensslAesCfbAndMd5);

}  // namespace
