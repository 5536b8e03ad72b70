// Fuzz target: arbitrary bytes as a request body, and the same bytes as the payload text of a
// correctly signed and encrypted request. Opening may only succeed with an object payload or
// refuse with an EnvelopeError that carries an HTTP status and a code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "devserver/Envelope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const devserver::EnvelopeKeys keys{"s1gnk3ys1gnk3ys1gnk3ys1gnk3y0001", "a3skeya3skeya3skeya3skeya3skey01"};
    constexpr int64_t kNow = 1790000000;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto check = [](const std::string& body) {
        try {
            auto opened = devserver::OpenRequest(body, keys, kNow, 300);
            if (!opened.payload.is_object()) std::abort();
        } catch (const devserver::EnvelopeError& e) {
            if (e.Code() == 0 || (e.HttpStatus() != 200 && e.HttpStatus() != 400)) std::abort();
        }
    };
    check(std::string(text));

    std::string payload(text);
    engine::Json outer = engine::Json::object();
    outer["t"] = kNow;
    outer["sign"] = devserver::SignText(payload, keys.signKey, kNow);
    outer["params"] = payload.empty() ? std::string() : devserver::EncryptText(payload, keys.aesKey);
    check(engine::DumpIndented(outer));
    return 0;
}
