// The plain records of one HTTP exchange: what to send and what came back.
// Values only; safe to copy between threads.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace engine {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    // Header names are sent as written; a value must not contain a line break.
    std::map<std::string, std::string> headers;
    // Sent as the request body when not empty (and always for POST, PUT and PATCH).
    std::string body;
    // Whole-transfer limit, connection included; 0 leaves the transport's default.
    double timeoutSeconds = 0;
    // The most reply bytes (after decompression) kept; a reply that grows past it is cut off
    // while it downloads and ends as a network error, so that no server can fill memory.
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
    // Redirects are followed only when asked: a game request answered with a redirect ends
    // as an HTTP error instead of carrying its body to another address. A redirect from
    // HTTPS to plain HTTP is never followed.
    bool followRedirects = false;

    static constexpr std::size_t kDefaultMaxBodyBytes = 32u << 20;
};

struct HttpResponse {
    // The final status code; 0 when no reply arrived.
    long status = 0;
    // A reply arrived with status 400 or above, or a redirect that was not followed.
    bool isHttpError = false;
    // No reply: refused or reset connection, failed name lookup, timeout, TLS failure.
    bool isNetworkError = false;
    // The transport's text for a network error, or the status line for an HTTP error.
    std::string error;
    // The reply bytes as received (also the reply text).
    std::string body;
    std::string url;
    std::string method;

    bool Succeeded() const { return !isHttpError && !isNetworkError; }
};

}  // namespace engine
