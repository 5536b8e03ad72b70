#include "engine/net/HttpClient.h"

#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "engine/net/TransferThread.h"

namespace engine {
namespace {

// Frame callbacks of the render phase run in this order; drawing is at 0.
constexpr int kPrepareAfterDrawing = 1000;

}  // namespace

HttpClient::HttpClient(HttpClientOptions options)
    : m_Transfers(
          std::make_unique<TransferThread>(TransferOptions{std::move(options.caFile), options.maxConnectionsPerHost})) {
}

HttpClient::~HttpClient() = default;

Task<HttpResponse> HttpClient::Send(HttpRequest request) {
    return SendAndConvert<HttpResponse>(std::move(request), [](HttpResponse response) { return response; });
}

void HttpClient::Start(HttpRequest request, std::function<void(HttpResponse)> onDone) {
    m_Transfers->Start(std::move(request), std::move(onDone));
}

void HttpClient::Prepare() {
    m_Transfers->Prepare();
}

std::size_t HttpClient::InFlight() const {
    return m_Transfers->InFlight();
}

HttpClient& HttpClient::Install(Application& app, HttpClientOptions options) {
    auto client = std::make_shared<HttpClient>(std::move(options));
    app.Services().Provide<HttpClient>(client);
    // After everything else of the first frame has drawn: loading libcurl and its
    // dependencies takes milliseconds that the first picture on the screen should not wait for.
    auto once = std::make_shared<int>(-1);
    *once = app.AddFrameCallback(
        FramePhase::Render,
        [weak = std::weak_ptr<HttpClient>(client), once, &app] {
            if (auto alive = weak.lock()) alive->Prepare();
            app.RemoveFrameCallback(*once);
        },
        kPrepareAfterDrawing);
    return *client;
}

HttpClient& HttpClient::Current() {
    return Application::Require("HttpClient::Current()").Services().Get<HttpClient>();
}

}  // namespace engine
