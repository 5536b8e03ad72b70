// One HTTP request of the engine's client, wrapped so that a request that ends in a network
// or HTTP error is reported to the native channel's tools module. The wrapper never turns a
// failure into an error: callers read the status and error flags of the finished request.
// Main thread only; the wrapper must outlive its SendWebRequest().
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/async/Task.h"
#include "engine/net/HttpRequest.h"

class CorvanWebRequest {
public:
    // No underlying request: the properties read as their unset values.
    CorvanWebRequest() = default;
    explicit CorvanWebRequest(std::string url, std::string method = "GET");
    explicit CorvanWebRequest(engine::HttpRequest request);

    static CorvanWebRequest Get(std::string url);
    // A raw text body, sent as a form-encoded body.
    static CorvanWebRequest Post(std::string url, std::string postData);
    // Form fields, URL-encoded.
    static CorvanWebRequest Post(std::string url, const std::map<std::string, std::string>& formFields);

    // Whole seconds; 0 when unset (and setting does nothing then).
    int timeout() const;
    void timeout(int seconds);
    // The reply's status; 0 when unset or before a reply.
    std::int64_t responseCode() const;
    // The body to upload; nothing when unset or empty.
    std::optional<std::string> uploadHandler() const;
    void uploadHandler(std::string data);
    // The reply text once finished; nothing when unset or before completion.
    std::optional<std::string> downloadHandler() const;
    // True when unset.
    bool isHttpError() const;
    bool isNetworkError() const;

    // The underlying request, for headers; null when unset.
    engine::HttpRequest* Request() { return m_Request ? &*m_Request : nullptr; }
    const engine::HttpResponse* Response() const { return m_Response ? &*m_Response : nullptr; }

    // Sends and waits on the main loop. A failed request is reported, then returned like a
    // successful one; only an error of the send itself fails the task.
    engine::Task<engine::HttpResponse> SendWebRequest();

private:
    static void Report(const engine::HttpRequest& request, const engine::HttpResponse& response);

    std::optional<engine::HttpRequest> m_Request;
    std::optional<engine::HttpResponse> m_Response;
};
