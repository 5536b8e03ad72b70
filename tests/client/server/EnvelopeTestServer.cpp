/*
 * Runs an HTTP server on a loopback port and its own thread, and answers a client that encrypts
 * and signs its messages. A POST is parsed, decrypted and checked against its signature, then
 * recorded, and then answered by the handler set for its path or by a default reply, which is
 * encrypted the same way. GET requests for the time are answered in plain JSON from settings a
 * test can change. The test thread and the server's thread share the handlers, the recorded
 * requests and the time settings, all guarded by one mutex. The constructor returns with the port
 * bound, and the destructor stops the server before it joins the thread.
 */
#include "tests/client/server/EnvelopeTestServer.h"

#include <chrono>
#include <thread>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace envelope_test {
namespace {

// The two routes in the constructor spell this prefix out themselves, so a change here has to be
// made there too.
constexpr const char* kPrefix = "/dev";

std::string StdBase64(const unsigned char* data, std::size_t size) {
    // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock also
    // writes a terminating zero, hence the extra byte. For 32 bytes that is 44 + 1; the returned
    // length leaves the zero out.
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Fetched once: an algorithm named by its legacy getter (EVP_aes_256_cfb128(), EVP_md5()) is
// looked up in the provider again on every use, a microsecond or so each time.
const EVP_CIPHER* Aes256Cfb() {
    // Initialising a local static is thread-safe, which matters as both the test thread and the
    // server's thread encrypt. The object is kept until the process ends.
    static EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CFB", nullptr);
    if (cipher == nullptr) throw std::runtime_error("AES-256-CFB is not available");
    return cipher;
}

const EVP_MD* Md5() {
    static EVP_MD* digest = EVP_MD_fetch(nullptr, "MD5", nullptr);
    if (digest == nullptr) throw std::runtime_error("MD5 is not available");
    return digest;
}

// Works in both directions and keeps the length, since CFB acts as a stream and OpenSSL adds no
// padding to it; Encrypt and Decrypt handle the padding themselves. The key must hold 32 bytes and
// the IV 16, because OpenSSL reads them through bare pointers.
std::string AesCfb(const std::string& key, const unsigned char* iv, const std::string& input, bool encrypt) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (ctx == nullptr) throw std::runtime_error("EVP_CIPHER_CTX_new failed");
    std::string out(input.size() + 16, '\0');
    int len = 0;
    int total = 0;
    bool ok =
        EVP_CipherInit_ex(ctx, Aes256Cfb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), iv,
                          encrypt ? 1 : 0) == 1 &&
        EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                         reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size())) == 1;
    // EVP_CipherFinal_ex overwrites len, so the count from the update is saved first.
    total = len;
    ok = ok && EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + total, &len) == 1;
    // Freed before the check, so the context is released on the throwing path as well.
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) throw std::runtime_error("AES-256-CFB failed");
    out.resize(static_cast<std::size_t>(total + len));
    return out;
}

}  // namespace

EnvelopeTestServer::EnvelopeTestServer(std::string signKey, std::string aesKey)
    : m_SignKey(std::move(signKey)), m_AesKey(std::move(aesKey)), m_Server(std::make_unique<httplib::Server>()) {
    // Without it, small replies wait on delayed acknowledgements and every exchange costs
    // tens of milliseconds on loopback.
    m_Server->set_tcp_nodelay(true);
    // As the reference server does: cpp-httplib otherwise closes a connection after five
    // requests, and every fifth request of a test pays a new connection.
    m_Server->set_keep_alive_max_count(1000);
    // The group captures the path below the prefix: "/dev/api/pasture/info" reaches Handle as
    // "/api/pasture/info", the form OnPost uses as its key.
    m_Server->Post(R"(/dev(/.*))", [this](const httplib::Request& req, httplib::Response& res) {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        Handle(req.matches[1], req.body, req.get_header_value("Content-Type"), status, body, headers);
        res.status = status;
        for (const auto& [name, value] : headers) res.set_header(name, value);
        res.set_content(body, "application/json");
    });
    m_Server->Get("/dev/v1/now", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(m_Mutex);
        CapturedRequest captured;
        captured.method = "GET";
        captured.path = "/v1/now";
        captured.body = req.body;
        // A GET has no encrypted payload, so payloadText holds the query parameters instead, and
        // an empty text means there were none.
        for (const auto& [name, value] : req.params) captured.payloadText += name + "=" + value;
        m_Requests.push_back(captured);
        res.status = m_TimeStatus;
        res.set_content(m_TimeBody ? *m_TimeBody : Json{{"CurrentTime", m_CurrentTime}}.dump(), "application/json");
    });
    // The system picks a free port, so servers in parallel test runs do not collide. Binding
    // happens here and not on the thread, so that m_Port is known once the constructor returns.
    m_Port = m_Server->bind_to_any_port("127.0.0.1");
    if (m_Port <= 0) throw std::runtime_error("EnvelopeTestServer: cannot bind to loopback");
    m_Thread = std::thread([this] { m_Server->listen_after_bind(); });
    // NOTE: cpp-httplib's stop() does nothing until the accept loop runs, so a server torn
    // down before its thread got going would leave the destructor joining forever.
    for (int i = 0; i < 5000 && !m_Server->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

EnvelopeTestServer::~EnvelopeTestServer() {
    // Handlers use m_Mutex and m_Requests, which are declared after m_Server and so destroyed
    // before it. Joining here makes sure that no handler is still running by then.
    m_Server->stop();
    if (m_Thread.joinable()) m_Thread.join();
}

std::string EnvelopeTestServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_Port) + kPrefix;
}

std::string EnvelopeTestServer::TimeUrl() const {
    // Has to match the GET route registered in the constructor.
    return BaseUrl() + "/v1/now";
}

void EnvelopeTestServer::OnPost(const std::string& path, std::function<Reply(const CapturedRequest&)> handler) {
    std::lock_guard lock(m_Mutex);
    // Replaces an earlier handler for the path. A request already being answered keeps the copy
    // that Handle took.
    m_Handlers[path] = std::move(handler);
}

void EnvelopeTestServer::SetCurrentTime(std::int64_t unixSeconds) {
    std::lock_guard lock(m_Mutex);
    m_CurrentTime = unixSeconds;
}

void EnvelopeTestServer::SetTimeServiceStatus(int httpStatus) {
    std::lock_guard lock(m_Mutex);
    m_TimeStatus = httpStatus;
}

void EnvelopeTestServer::SetTimeServiceBody(std::optional<std::string> body) {
    std::lock_guard lock(m_Mutex);
    // An empty optional brings back the usual reply built from m_CurrentTime, while an empty
    // string counts as a body and is sent as it is.
    m_TimeBody = std::move(body);
}

std::vector<CapturedRequest> EnvelopeTestServer::Requests() const {
    std::lock_guard lock(m_Mutex);
    // Returns a copy made under the lock, so the caller can walk it while new requests arrive.
    return m_Requests;
}

std::vector<CapturedRequest> EnvelopeTestServer::RequestsTo(const std::string& path) const {
    std::vector<CapturedRequest> result;
    // The lock is taken inside Requests; taking it here as well would deadlock, as std::mutex is
    // not recursive. The result keeps the order of arrival.
    for (auto& request : Requests()) {
        if (request.path == path) result.push_back(request);
    }
    return result;
}

std::string EnvelopeTestServer::Md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, Md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 failed");
    }
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        // High half first and always two digits, so the byte 0x0F becomes "0f". MD5's 16 bytes
        // make 32 lower-case characters, and since signatures are compared as text, the case
        // matters.
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0xF];
    }
    return out;
}

std::string EnvelopeTestServer::Encrypt(const std::string& plain) const {
    unsigned char iv[16];
    if (RAND_bytes(iv, sizeof iv) != 1) throw std::runtime_error("RAND_bytes failed");
    std::string padded = plain;
    // The pad is 1 to 16 bytes, each holding the pad's length; a text that already fills its
    // blocks gets 16 more, so the last byte is always a count. For "{}" the pad is 14, and IV plus
    // one block make 32 bytes, or 43 characters once the "=" is dropped.
    std::size_t pad = 16 - plain.size() % 16;
    padded.append(pad, static_cast<char>(pad));
    std::string cipher = AesCfb(m_AesKey, iv, padded, true);
    std::string bytes(reinterpret_cast<const char*>(iv), sizeof iv);
    bytes += cipher;
    std::string text = StdBase64(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '+')
            out += '-';
        else if (c == '/')
            out += '_';
        else if (c != '=')
            out += c;
    }
    return out;
}

std::string EnvelopeTestServer::Base64UrlDecodeRaw(const std::string& text) {
    std::string standard;
    standard.reserve(text.size() + 3);
    // Undoes the two replaced characters. Characters outside the alphabet pass through here and
    // are left for EVP_DecodeBlock to reject.
    for (char c : text) standard += c == '-' ? '+' : c == '_' ? '/' : c;
    while (standard.size() % 4 != 0) standard += '=';
    std::string out(standard.size(), '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(standard.data()), static_cast<int>(standard.size()));
    if (n < 0) throw std::runtime_error("bad base64");
    // EVP_DecodeBlock counts padding characters as zero bytes.
    std::size_t padding = 0;
    for (auto it = standard.rbegin(); it != standard.rend() && *it == '='; ++it) ++padding;
    // "YQ" becomes "YQ==", which decodes to n = 3 with 2 padding characters, leaving the single
    // byte "a".
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

std::string EnvelopeTestServer::Decrypt(const std::string& urlSafeBase64) const {
    std::string bytes = Base64UrlDecodeRaw(urlSafeBase64);
    // The shortest valid input is the IV and one block. Testing for 32 first also keeps the
    // unsigned subtraction from wrapping around.
    if (bytes.size() < 32 || (bytes.size() - 16) % 16 != 0) {
        throw std::runtime_error("ciphertext has a bad length");
    }
    std::string plain = AesCfb(m_AesKey, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.substr(16), false);
    auto pad = static_cast<unsigned char>(plain.back());
    // The length check leaves at least 16 bytes of plain text, so removing a pad of 1 to 16 cannot
    // go below zero.
    if (pad == 0 || pad > 16) throw std::runtime_error("bad padding");
    plain.resize(plain.size() - pad);
    return plain;
}

void EnvelopeTestServer::Handle(const std::string& path, const std::string& body, const std::string& contentType,
                                int& status, std::string& replyBody,
                                std::vector<std::pair<std::string, std::string>>& headers) {
    CapturedRequest captured;
    captured.method = "POST";
    captured.path = path;
    captured.contentType = contentType;
    captured.body = body;
    // Fields are filled in step by step, so a malformed request keeps what was read before the
    // failure. It is still recorded and answered, only with signatureValid false.
    try {
        captured.outer = Json::parse(body);
        captured.t = captured.outer.at("t").get<std::int64_t>();
        captured.sign = captured.outer.at("sign").get<std::string>();
        captured.params = captured.outer.at("params").get<std::string>();
        captured.payloadText = Decrypt(captured.params);
        captured.payload = Json::parse(captured.payloadText);
        // Uses the decrypted text as it came and not a new rendering of the parsed payload,
        // because a difference in spacing would change the hash.
        captured.signatureValid =
            Md5Hex(captured.payloadText + m_SignKey + std::to_string(captured.t)) == captured.sign;
    } catch (const std::exception&) {
        captured.signatureValid = false;
    }

    std::function<Reply(const CapturedRequest&)> handler;
    {
        std::lock_guard lock(m_Mutex);
        // Recorded before the reply is made, so a test that has its answer can rely on finding the
        // request.
        m_Requests.push_back(captured);
        auto it = m_Handlers.find(path);
        // The handler is copied and then called after the lock is released, so it may itself call
        // OnPost or Requests without deadlock.
        if (it != m_Handlers.end()) handler = it->second;
    }
    Reply reply;
    if (handler) {
        reply = handler(captured);
    } else {
        reply.dataJson = "{}";
    }
    status = reply.httpStatus;
    headers = reply.headers;
    // A raw body replaces the envelope, so code, message and data have no effect; the status and
    // the extra headers set above still apply.
    if (reply.rawBody) {
        replyBody = *reply.rawBody;
        return;
    }
    Json envelope;
    envelope["code"] = reply.code;
    envelope["message"] = reply.message;
    // rawData wins if both kinds of data are set. A handler's reply with neither sends an empty
    // string, unlike the default reply, whose "{}" is encrypted.
    if (reply.rawData) {
        envelope["data"] = *reply.rawData;
    } else if (reply.dataJson) {
        envelope["data"] = Encrypt(*reply.dataJson);
    } else {
        envelope["data"] = "";
    }
    replyBody = envelope.dump();
}

}  // namespace envelope_test
