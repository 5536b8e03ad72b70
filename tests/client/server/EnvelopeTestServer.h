// A small game server for tests: speaks the request and reply envelope over HTTP on
// loopback, built directly on OpenSSL and nlohmann so that it shares no code with the
// client's envelope. Handlers run on the server's thread; everything else is thread-safe.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace envelope_test {

using Json = nlohmann::ordered_json;

struct CapturedRequest {
    std::string method;
    std::string path;
    std::string contentType;
    std::string body;
    Json outer;  // the parsed body (POST)
    std::int64_t t = 0;
    std::string sign;
    std::string params;
    std::string payloadText;  // decrypted "params"
    Json payload;             // parsed payload
    bool signatureValid = false;
};

struct Reply {
    int httpStatus = 200;
    int code = 0;
    std::string message;
    std::optional<std::string> dataJson;                       // plain JSON text, encrypted into "data"
    std::optional<std::string> rawData;                        // put into "data" as it is, not encrypted
    std::optional<std::string> rawBody;                        // replaces the whole reply body
    std::vector<std::pair<std::string, std::string>> headers;  // extra reply headers
};

class EnvelopeTestServer {
public:
    EnvelopeTestServer(std::string signKey, std::string aesKey);
    ~EnvelopeTestServer();
    EnvelopeTestServer(const EnvelopeTestServer&) = delete;
    EnvelopeTestServer& operator=(const EnvelopeTestServer&) = delete;

    int Port() const { return m_Port; }
    std::string BaseUrl() const;  // http://127.0.0.1:<port>/dev
    std::string TimeUrl() const;  // the time service under the same host

    // Handlers are keyed by path below "/dev". A path without handler answers code 0 with
    // the data "{}". Handlers may be replaced while the server runs.
    void OnPost(const std::string& path, std::function<Reply(const CapturedRequest&)> handler);
    void SetCurrentTime(std::int64_t unixSeconds);
    void SetTimeServiceStatus(int httpStatus);
    // Replaces the time service's reply body; nothing restores the usual one.
    void SetTimeServiceBody(std::optional<std::string> body);

    std::vector<CapturedRequest> Requests() const;
    std::vector<CapturedRequest> RequestsTo(const std::string& path) const;

    // The wire scheme, written from its description on OpenSSL alone.
    static std::string Md5Hex(const std::string& text);
    std::string Encrypt(const std::string& plain) const;
    std::string Decrypt(const std::string& urlSafeBase64) const;     // throws on bad input
    static std::string Base64UrlDecodeRaw(const std::string& text);  // throws on bad input

private:
    void Handle(const std::string& path, const std::string& body, const std::string& contentType, int& status,
                std::string& replyBody, std::vector<std::pair<std::string, std::string>>& headers);

    std::string m_SignKey;
    std::string m_AesKey;
    std::unique_ptr<httplib::Server> m_Server;
    std::thread m_Thread;
    int m_Port = 0;

    mutable std::mutex m_Mutex;
    std::map<std::string, std::function<Reply(const CapturedRequest&)>> m_Handlers;
    std::vector<CapturedRequest> m_Requests;
    std::int64_t m_CurrentTime = 1700000000;
    int m_TimeStatus = 200;
    std::optional<std::string> m_TimeBody;
};

}  // namespace envelope_test
