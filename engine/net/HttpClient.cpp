#include "engine/net/HttpClient.h"

#include "engine/async/MainThread.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "engine/net/TransferThread.h"

namespace engine {

HttpClient::HttpClient(HttpClientOptions options)
    : m_Transfers(std::make_unique<TransferThread>(TransferOptions{std::move(options.caFile)})) {}

HttpClient::~HttpClient() = default;

Task<HttpResponse> HttpClient::Send(HttpRequest request) {
    TaskCompletionSource<HttpResponse> source;
    Task<HttpResponse> task = source.GetTask();
    try {
        m_Transfers->Start(std::move(request), [source](HttpResponse response) mutable {
            // Completing through the main queue makes the task turn complete at a fixed point
            // of the frame, not at whatever moment the transfer thread got there.
            MainThread::Post([source, response = std::move(response)]() mutable {
                source.TrySetResult(std::move(response));
            });
        });
    } catch (...) {
        source.TrySetException(std::current_exception());
    }
    return task;
}

void HttpClient::Start(HttpRequest request, std::function<void(HttpResponse)> onDone) {
    m_Transfers->Start(std::move(request), std::move(onDone));
}

std::size_t HttpClient::InFlight() const { return m_Transfers->InFlight(); }

HttpClient& HttpClient::Install(Application& app, HttpClientOptions options) {
    auto client = std::make_shared<HttpClient>(std::move(options));
    app.Services().Provide<HttpClient>(client);
    return *client;
}

HttpClient& HttpClient::Current() {
    Application* app = Application::Current();
    if (!app) throw std::logic_error("HttpClient::Current() needs a running Application");
    return app->Services().Get<HttpClient>();
}

}  // namespace engine
