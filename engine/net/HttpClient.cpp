#include "engine/net/HttpClient.h"

#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "engine/net/TransferThread.h"

namespace engine {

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

std::size_t HttpClient::InFlight() const {
    return m_Transfers->InFlight();
}

HttpClient& HttpClient::Install(Application& app, HttpClientOptions options) {
    auto client = std::make_shared<HttpClient>(std::move(options));
    app.Services().Provide<HttpClient>(client);
    return *client;
}

HttpClient& HttpClient::Current() {
    return Application::Require("HttpClient::Current()").Services().Get<HttpClient>();
}

}  // namespace engine
