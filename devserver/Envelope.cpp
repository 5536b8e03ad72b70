/*
 * Seals and opens the encrypted, signed JSON that carries requests and replies. A request's
 * payload text is signed together with a key and its timestamp, then encrypted; OpenRequest undoes
 * this in reverse and checks signature, time window and replay before it parses the payload.
 * Faults leave as EnvelopeError, which carries both an HTTP status and a business code. Replies
 * are encrypted but carry no signature.
 */
#include "devserver/Envelope.h"

#include <cctype>

#include "devserver/Codes.h"
#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/CryptoError.h"
#include "engine/crypto/Md5.h"

namespace devserver {

namespace {

// A request that cannot be read gets 400; one that reads well but fails the signature, time or
// replay check gets 200 with its business code.
constexpr int kHttpBadRequest = 400;
constexpr int kOkStatus = 200;

[[noreturn]] void Malformed(int code, const std::string& message) {
    throw EnvelopeError(kHttpBadRequest, code, message);
}

// `t` is any 64-bit integer the client signed, so the distance to the server clock is taken
// without a subtraction that could overflow.
bool OutsideWindow(int64_t t, int64_t now, int64_t windowSeconds) {
    // Unsigned subtraction wraps to the true distance: now 1000 and t -5 give 1005. With a window
    // of 30, t 970 is 30 away and still accepted, while 1031 is 31 away and refused. A negative
    // window refuses everything.
    uint64_t distance = t >= now ? static_cast<uint64_t>(t) - static_cast<uint64_t>(now)
                                 : static_cast<uint64_t>(now) - static_cast<uint64_t>(t);
    return windowSeconds < 0 || distance > static_cast<uint64_t>(windowSeconds);
}

}  // namespace

// Constant time, so a forged signature or token learns nothing from how long the comparison took.
bool SameSecret(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// The parts are joined without separators: payload {}, key K and t 5 give "{}K5". The 20 reserved
// characters fit the longest 64-bit integer with its sign.
std::string SignText(std::string_view payloadText, std::string_view signKey, int64_t t) {
    std::string input;
    input.reserve(payloadText.size() + signKey.size() + 20);
    input.append(payloadText).append(signKey).append(std::to_string(t));
    return engine::Md5Hex(input);
}

std::string EncryptText(std::string_view plain, std::string_view key) {
    return engine::Base64UrlEncode(engine::AesCfbSeal(key, plain));
}

namespace {

// PKCS#7 adds 1 to 16 bytes, so 15 bytes of plain text make 16 + 16 = 32 bytes and 16 bytes make
// 16 + 32 = 48. Even empty text reaches the minimum of 32.
std::string DecodeCipher(std::string_view text) {
    std::string bytes;
    try {
        bytes = engine::Base64UrlDecode(text);
    } catch (const engine::Base64DecodeError&) {
        Malformed(codes::kBadCipherText, "params is not URL-safe Base64");
    }
    // One IV and at least one block of cipher text; CFB with PKCS#7 always yields whole blocks.
    if (bytes.size() < 32 || bytes.size() % 16 != 0) Malformed(codes::kBadCipherText, "params has a bad length");
    return bytes;
}

// A wrong key usually shows up as bad padding. Now and then the padding fits by chance, and then
// OpenRequest stops at the signature instead.
std::string OpenCipher(std::string_view bytes, std::string_view key) {
    try {
        return engine::AesCfbOpen(key, bytes);
    } catch (const engine::CryptoError&) {
        Malformed(codes::kBadCipherText, "params does not decrypt (bad padding)");
    }
}

}  // namespace

// Decoding and decrypting are separate steps because OpenRequest also needs the decoded bytes for
// its replay check.
std::string DecryptText(std::string_view text, std::string_view key) {
    return OpenCipher(DecodeCipher(text), key);
}

OpenedRequest OpenRequest(std::string_view body, const EnvelopeKeys& keys, int64_t now, int64_t windowSeconds,
                          ReplayGuard* replays) {
    engine::Json outer;
    try {
        outer = engine::ParseJson(body);
    } catch (const engine::JsonParseError&) {
        Malformed(codes::kMalformedEnvelope, "body is not JSON");
    }
    // Checked before the lookups below, which are meant for an object.
    if (!outer.is_object()) Malformed(codes::kMalformedEnvelope, "body is not a JSON object");
    auto t = outer.find("t");
    auto sign = outer.find("sign");
    auto params = outer.find("params");
    // A t sent as "5" or 5.0 is refused, since the signature covers its plain decimal digits.
    if (t == outer.end() || !t->is_number_integer())
        Malformed(codes::kMalformedEnvelope, "member t is missing or not an integer");
    if (sign == outer.end() || !sign->is_string())
        Malformed(codes::kMalformedEnvelope, "member sign is missing or not a string");
    if (params == outer.end() || !params->is_string())
        Malformed(codes::kMalformedEnvelope, "member params is missing or not a string");

    OpenedRequest opened;
    opened.timestamp = t->get<int64_t>();
    // The replay check keys on the decoded bytes, so another spelling of the same Base64 is
    // the same request.
    std::string cipherBytes = DecodeCipher(params->get_ref<const std::string&>());
    std::string payloadText = OpenCipher(cipherBytes, keys.aesKey);

    // The signature is computed over the decrypted text exactly as it arrived. Parsing and dumping
    // it again could change spacing or member order and break the match. Letter case in sign
    // counts too.
    if (!SameSecret(SignText(payloadText, keys.signKey, opened.timestamp), sign->get_ref<const std::string&>())) {
        throw EnvelopeError(kOkStatus, codes::kBadSignature, "signature does not match");
    }
    if (OutsideWindow(opened.timestamp, now, windowSeconds)) {
        throw EnvelopeError(kOkStatus, codes::kStaleTimestamp, "timestamp outside the accepted window");
    }
    // Comes after the signature and time checks, so the guard sees only requests that passed both.
    // A null guard turns the check off.
    if (replays && !replays->FirstSight(cipherBytes, opened.timestamp, now)) {
        throw EnvelopeError(kOkStatus, codes::kReplayedRequest, "this request was already received");
    }
    try {
        opened.payload = engine::ParseJson(payloadText);
    } catch (const engine::JsonParseError&) {
        Malformed(codes::kBadPayload, "payload is not JSON");
    }
    if (!opened.payload.is_object()) Malformed(codes::kBadPayload, "payload is not a JSON object");
    return opened;
}

// An error code or null data gives "data":"", an empty string and not cipher text of an empty
// value, so a reader must check for it before decrypting.
std::string SealReply(int code, std::string_view message, const engine::Json& data, const EnvelopeKeys& keys) {
    // The text DumpCompact gives {"code","message","data"}, written out in place: the cipher
    // text is URL-safe Base64, which needs no escaping, and is the bulk of every reply.
    std::string cipher =
        code == codes::kOk && !data.is_null() ? EncryptText(engine::DumpCompact(data), keys.aesKey) : std::string();
    // The message may contain quotes or control characters, so the JSON writer quotes it.
    std::string quotedMessage = engine::DumpCompact(engine::Json(std::string(message)));
    std::string reply;
    // The fixed parts below take 30 characters, which leaves 10 of the 40 for the code's digits.
    reply.reserve(cipher.size() + quotedMessage.size() + 40);
    reply.append("{\"code\":").append(std::to_string(code));
    reply.append(",\"message\":").append(quotedMessage);
    reply.append(",\"data\":\"").append(cipher).append("\"}");
    return reply;
}

// The counterpart of OpenRequest, which accepts the result only if payload is an object. The
// payload is dumped once and that same text is both signed and encrypted, so its indentation is
// part of what the signature covers.
std::string SealRequest(const engine::Json& payload, int64_t t, const EnvelopeKeys& keys) {
    std::string payloadText = engine::DumpIndented(payload);
    engine::Json outer = engine::Json::object();
    outer["t"] = t;
    outer["sign"] = SignText(payloadText, keys.signKey, t);
    outer["params"] = EncryptText(payloadText, keys.aesKey);
    return engine::DumpIndented(outer);
}

}  // namespace devserver
