// The signed and encrypted request envelope {"t","sign","params"} and the reply envelope
// {"code","message","data"}. Opening verifies in this order: shape, cipher text, signature,
// timestamp, replay, payload; nothing is trusted before the signature holds. Thread-safe; the
// only state is the replay guard the caller passes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "devserver/ReplayGuard.h"
#include "engine/json/Json.h"

namespace devserver {

struct EnvelopeKeys {
    std::string signKey;
    std::string aesKey;  // 32 bytes: the AES-256 key
};

// A request refused before it reached a route: the HTTP status and business code to answer.
class EnvelopeError : public std::runtime_error {
public:
    EnvelopeError(int httpStatus, int code, const std::string& message)
        : std::runtime_error(message), m_HttpStatus(httpStatus), m_Code(code) {}
    int HttpStatus() const { return m_HttpStatus; }
    int Code() const { return m_Code; }

private:
    int m_HttpStatus;
    int m_Code;
};

struct OpenedRequest {
    engine::Json payload;  // always an object
    int64_t timestamp = 0;
};

// With `replays`, params already accepted within the window are refused (code 1006).
OpenedRequest OpenRequest(std::string_view body, const EnvelopeKeys& keys, int64_t now, int64_t windowSeconds,
                          ReplayGuard* replays = nullptr);

// The reply body. `data` is encrypted for code 0; for other codes "data" is an empty string.
std::string SealReply(int code, std::string_view message, const engine::Json& data, const EnvelopeKeys& keys);

// What a client sends for `payload` at time `t`: the load generator and the tests use it.
std::string SealRequest(const engine::Json& payload, int64_t t, const EnvelopeKeys& keys);

// AES-256-CFB with PKCS#7 under a fresh IV, IV first, URL-safe Base64 without padding; and back.
std::string EncryptText(std::string_view plain, std::string_view key);
std::string DecryptText(std::string_view text, std::string_view key);  // throws EnvelopeError

// Compares two secrets in time that depends only on their length.
bool SameSecret(std::string_view a, std::string_view b);

std::string SignText(std::string_view payloadText, std::string_view signKey, int64_t t);

}  // namespace devserver
