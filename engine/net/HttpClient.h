// Asynchronous HTTP for the game: requests run on one transfer thread (libcurl's multi
// interface, connections reused between requests) and complete on the main loop, so a frame
// never waits for the network. TLS certificates are always verified.
// Send() is for the main thread; Start() for any thread. One client is a service of the
// Application (Install/Current); destroying it ends what is in flight with a network error.
// An installed client loads libcurl on its transfer thread once the first frame has been
// drawn, so neither the start-up nor the first request waits for it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/async/MainThread.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/net/HttpRequest.h"

namespace engine {

class Application;
class TransferThread;

struct HttpClientOptions {
    // PEM bundle of trusted roots for private deployments; empty uses the system's store.
    std::string caFile;
    // Connections open at once to one host; further requests wait for a free one (their
    // timeout runs while they wait).
    long maxConnectionsPerHost = 6;
};

class HttpClient {
public:
    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Completes in the posted-work phase of a frame with the response, whatever its status:
    // HTTP and network failures are reported by the response's flags, not by the task. The
    // task fails (std::invalid_argument) only for a request that cannot be sent at all: a
    // URL that is not http or https, a bad method or header name, a line break in a header.
    Task<HttpResponse> Send(HttpRequest request);

    // Like Send(), completing with what `convert` makes of the response; `convert` runs on
    // the transfer thread (for work such as decoding that must stay out of the frame) and
    // must not throw.
    template <class T>
    Task<T> SendAndConvert(HttpRequest request, std::function<T(HttpResponse)> convert);

    // Runs `onDone` on the transfer thread when the request ends; it must be brief, as it
    // holds up the other transfers. Throws std::invalid_argument like Send().
    void Start(HttpRequest request, std::function<void(HttpResponse)> onDone);

    // Begins loading libcurl in the background, so that the first request does not wait for it.
    void Prepare();

    // Requests started and not yet completed.
    std::size_t InFlight() const;

    // Registers a client as the application's HTTP service and returns it.
    static HttpClient& Install(Application& app, HttpClientOptions options = {});
    // The current application's client; throws when none is installed.
    static HttpClient& Current();

private:
    std::unique_ptr<TransferThread> m_Transfers;
};

template <class T>
Task<T> HttpClient::SendAndConvert(HttpRequest request, std::function<T(HttpResponse)> convert) {
    TaskCompletionSource<T> source;
    Task<T> task = source.GetTask();
    try {
        Start(std::move(request), [source, convert = std::move(convert)](HttpResponse response) {
            // Completing through the main queue makes the task turn complete at a fixed point
            // of the frame, not at whatever moment the transfer thread got there.
            MainThread::Post(
                [source, result = convert(std::move(response))]() mutable { source.TrySetResult(std::move(result)); });
        });
    } catch (...) {
        source.TrySetException(std::current_exception());
    }
    return task;
}

}  // namespace engine
