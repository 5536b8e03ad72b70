/*
 * Builds GET and form POST requests, sends them through the engine's current HTTP client and keeps
 * the reply for the accessors. These read two optionals, the request and the response: without a
 * request they give unset values, and before a reply the status is 0 and both error flags are
 * false. A reply with an error flag is reported through Common before it is stored and returned.
 */
#include "client/native/channel/CorvanWebRequest.h"

#include <cmath>
#include <exception>

#include "client/native/channel/Common.h"
#include "engine/core/Application.h"
#include "engine/log/Debug.h"
#include "engine/net/HttpClient.h"

namespace {

// Escapes byte by byte, so a UTF-8 character beyond ASCII becomes several escapes, and a space
// becomes %20 rather than a plus sign.
std::string UrlEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned keeps both hex indexes within 0 to 15: byte 0xE9 gives 14 and 9, hence %E9. A
    // negative char would index before the table.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

}  // namespace

CorvanWebRequest::CorvanWebRequest(std::string url, std::string method) {
    engine::HttpRequest request;
    request.url = std::move(url);
    request.method = std::move(method);
    m_Request = std::move(request);
}

CorvanWebRequest::CorvanWebRequest(engine::HttpRequest request) : m_Request(std::move(request)) {}

CorvanWebRequest CorvanWebRequest::Get(std::string url) {
    return CorvanWebRequest(std::move(url), "GET");
}

CorvanWebRequest CorvanWebRequest::Post(std::string url, std::string postData) {
    CorvanWebRequest request(std::move(url), "POST");
    request.m_Request->body = std::move(postData);
    request.m_Request->headers["Content-Type"] = "application/x-www-form-urlencoded";
    return request;
}

// Fields go out in the map's name order. Names and values are escaped before joining, so a
// separator inside one cannot split it: a = "1 2" and b = "&" give a=1%202&b=%26.
CorvanWebRequest CorvanWebRequest::Post(std::string url, const std::map<std::string, std::string>& formFields) {
    std::string body;
    for (const auto& [name, value] : formFields) {
        if (!body.empty()) body += '&';
        body += UrlEncode(name) + "=" + UrlEncode(value);
    }
    return Post(std::move(url), std::move(body));
}

int CorvanWebRequest::timeout() const {
    return m_Request ? static_cast<int>(m_Request->timeoutSeconds) : 0;
}

void CorvanWebRequest::timeout(int seconds) {
    if (m_Request) m_Request->timeoutSeconds = seconds;
}

std::int64_t CorvanWebRequest::responseCode() const {
    return m_Request && m_Response ? m_Response->status : 0;
}

std::optional<std::string> CorvanWebRequest::uploadHandler() const {
    if (!m_Request || m_Request->body.empty()) return std::nullopt;
    return m_Request->body;
}

void CorvanWebRequest::uploadHandler(std::string data) {
    if (m_Request) m_Request->body = std::move(data);
}

std::optional<std::string> CorvanWebRequest::downloadHandler() const {
    if (!m_Request || !m_Response) return std::nullopt;
    return m_Response->body;
}

bool CorvanWebRequest::isHttpError() const {
    return !m_Request || (m_Response && m_Response->isHttpError);
}

bool CorvanWebRequest::isNetworkError() const {
    return !m_Request || (m_Response && m_Response->isNetworkError);
}

engine::Task<engine::HttpResponse> CorvanWebRequest::SendWebRequest() {
    if (!m_Request) throw std::logic_error("CorvanWebRequest: no underlying request to send");
    // A copy is sent, so changes made through the wrapper during the wait do not alter what is
    // sent or reported.
    engine::HttpRequest request = *m_Request;
    auto& client = engine::HttpClient::Current();
    engine::HttpResponse response = co_await client.Send(request);
    if (response.isNetworkError || response.isHttpError) Report(request, response);
    m_Response = response;
    co_return response;
}

void CorvanWebRequest::Report(const engine::HttpRequest& request, const engine::HttpResponse& response) {
    // A missing Common takes the same path as a failed report: it is logged here, and
    // SendWebRequest() still returns the reply.
    try {
        Common* common = Common::Current();
        if (common == nullptr) {
            throw std::runtime_error("no channel SDK instance to report the failed request to");
        }
        common->AddApiError(request.url, request.method, request.body, std::nullopt, response.error, response.status);
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string("CorvanWebRequest: report failed: ") + error.what());
    }
}
