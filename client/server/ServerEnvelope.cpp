// The request and reply envelope of ServerManager: payload, signature, AES and Base64.
// Pure functions of their arguments, so tools and benchmarks can use them without a
// running Application.
#include <string>

#include "client/server/ServerManager.h"
#include "client/server/ServerReplyError.h"
#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Md5.h"
#include "engine/log/Debug.h"
#include "engine/log/LogExcerpt.h"

std::string ServerManager::GetMd5Hash(std::string_view input) {
    return engine::Md5Hex(input);
}

std::optional<std::string> ServerManager::AESUtils::AesEncrypt(std::string_view str, std::string_view key) {
    if (str.empty()) return std::nullopt;
    return ToBase64StringURLSafe(engine::AesCfbSeal(key, str));
}

std::optional<std::string> ServerManager::AESUtils::AesDecrypt(std::string_view str, std::string_view key) {
    if (str.empty()) return std::nullopt;
    std::string sealed = FromBase64StringURLSafe(str);
    if (sealed.size() < engine::kAesBlockSize) {
        throw engine::CryptoError("encrypted text is shorter than its IV");
    }
    return engine::AesCfbOpen(key, sealed);
}

std::string ServerManager::AESUtils::ToBase64StringURLSafe(std::string_view bytes) {
    return engine::Base64UrlEncode(bytes);
}

std::string ServerManager::AESUtils::FromBase64StringURLSafe(std::string_view text) {
    return engine::Base64UrlDecode(text);
}

std::string ServerManager::Sign(std::string_view payloadText, std::string_view signKey, std::int64_t t) {
    std::string input;
    input.reserve(payloadText.size() + signKey.size() + 20);
    input.append(payloadText).append(signKey).append(std::to_string(t));
    return GetMd5Hash(input);
}

ServerManager::Envelope ServerManager::BuildEnvelope(std::optional<engine::Json> obj, const std::string& token,
                                                     std::int64_t t, const std::string& signKey,
                                                     const std::string& aesKey) {
    engine::Json payload = obj ? std::move(*obj) : engine::Json::object();
    if (!payload.is_object()) {
        throw std::invalid_argument("a request record must serialise to a JSON object");
    }
    payload["version"] = "1";
    if (!token.empty()) payload["token"] = token;

    Envelope envelope;
    envelope.t = t;
    // Rendered once: the very text that is signed is the text that is encrypted.
    envelope.payloadText = engine::DumpIndented(payload);
    envelope.outer = engine::Json::object();
    envelope.outer["t"] = t;
    envelope.outer["sign"] = Sign(envelope.payloadText, signKey, t);
    envelope.outer["params"] = AESUtils::AesEncrypt(envelope.payloadText, aesKey).value_or("");
    return envelope;
}

engine::Json ServerManager::DecodeReplyJson(const std::string& text, const std::string& aesKey) {
    // An empty reply is code 0 without data; the operation decides whether it can do
    // without data.
    ServerResponseEncrypt encrypted;
    if (!text.empty()) {
        engine::Json envelope = engine::ParseJson(text);
        // A refused request's data is never read, whatever its form: a server may put an
        // object or a list there instead of encrypted text.
        if (envelope.is_object()) {
            auto code = envelope.find("code");
            if (code != envelope.end() && code->is_number_integer() && *code != 0) envelope.erase("data");
        }
        encrypted = engine::FromJson<ServerResponseEncrypt>(envelope);
    }
    engine::Debug::Log([&] { return "str = " + engine::LogExcerpt(text); });  // still encrypted: safe to log
    engine::Debug::Log([&] { return "response.code = " + std::to_string(encrypted.code); });

    engine::Json reply = engine::Json::object();
    reply["code"] = encrypted.code;
    reply["message"] = encrypted.message;
    if (encrypted.code != 0) return reply;  // never decrypted: the data is not ours to read

    if (encrypted.data.size() > kMaxReplyDataBytes) {
        throw ServerReplyError("reply data of " + std::to_string(encrypted.data.size()) +
                               " bytes exceeds the limit of " + std::to_string(kMaxReplyDataBytes));
    }
    std::optional<std::string> decrypted = AESUtils::AesDecrypt(encrypted.data, aesKey);
    if (decrypted && !decrypted->empty()) {
        try {
            reply["data"] = engine::ParseJson(*decrypted);
        } catch (const engine::JsonParseError& error) {
            // The parser quotes what it last read; decrypted text must not reach a log.
            throw engine::JsonParseError(
                "reply data is not valid JSON (byte " + std::to_string(error.BytePosition()) + ")",
                error.BytePosition());
        }
    }
    return reply;
}
