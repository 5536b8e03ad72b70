// The envelope's cost against what it is made of: a full PostDataAsync round trip on
// loopback against a bare libcurl POST of the same body to the same server and to a bare
// echo, and building, signing and encrypting one envelope against bare OpenSSL calls and a
// plain dump.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/client/server/BareEchoServer.h"
#include "client/server/GameConsts.h"
#include "client/server/ServerManager.h"
#include "engine/json/Record.h"
#include "tests/client/ClientTestEnvironment.h"
#include "tests/client/server/EnvelopeTestServer.h"

namespace {

constexpr const char* kSignKey = "k3y5a1tk3y5a1tk3y5a1tk3y5a1t0001";
constexpr const char* kAesKey = "a3skeya3skeya3skeya3skeya3skey01";
constexpr const char* kReply =
    R"({"cow_list":[{"land_id":1,"has_cow":1},{"land_id":2,"has_cow":0}],"total_grass_value":5000,)"
    R"("total_feed_count":48,"today_feed_count":6,"total_feed_quantity":4800,"today_feed_quantity":600,)"
    R"("yesterday_feed_quantity":900,"today_reward_feed_quantity":25,"has_draw_yesterday_grass_reward":0,)"
    R"("has_draw_today_grass_reward":1,"today_reward_can_draw_time":1700003600,"draw_box_reward_count":2,)"
    R"("today_get_grass":0})";

RewardSubmitRequest SampleRequest() {
    RewardSubmitRequest request;
    request.reward_type = 3;
    request.reward = 120;
    request.source = 1;
    return request;
}

// Each iteration's time, for the tail: Google Benchmark reports means and medians of
// repetitions only. The p50 and p99 of one run go into its counters, in microseconds.
class Latencies {
public:
    template <class Body>
    void Time(Body&& body) {
        auto start = std::chrono::steady_clock::now();
        body();
        m_Micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    void Report(benchmark::State& state) {
        if (m_Micros.empty()) return;
        std::sort(m_Micros.begin(), m_Micros.end());
        auto at = [&](double q) { return m_Micros[static_cast<size_t>(q * static_cast<double>(m_Micros.size() - 1))]; };
        state.counters["p50_us"] = at(0.50);
        state.counters["p99_us"] = at(0.99);
    }

private:
    std::vector<double> m_Micros;
};

void AnswerFeed(envelope_test::EnvelopeTestServer& server) {
    server.OnPost("/api/pasture/feed", [](const envelope_test::CapturedRequest&) {
        envelope_test::Reply reply;
        reply.dataJson = kReply;
        return reply;
    });
}

void PostDataAsyncRoundTrip(benchmark::State& state) {
    envelope_test::EnvelopeTestServer server(kSignKey, kAesKey);
    AnswerFeed(server);
    client_test::ClientTestEnvironment env;
    engine::Debug::SetConsoleOutput(false);
    GameConsts consts{server.BaseUrl(), server.TimeUrl(), kSignKey, kAesKey, ""};
    GameConsts::Install(consts);
    auto sync = ServerManager::Initialize();
    env.Await(sync);
    Latencies latencies;
    for (auto _ : state) {
        latencies.Time([&] {
            auto task = ServerManager::PostDataAsync<CowInfoResponse>("/api/pasture/feed", SampleRequest(), false);
            if (!env.Await(task) || !task.Result().data) state.SkipWithError("round trip failed");
        });
    }
    latencies.Report(state);
    engine::Debug::SetConsoleOutput(true);
}
BENCHMARK(PostDataAsyncRoundTrip)->Unit(benchmark::kMicrosecond);

// The engine's HTTP client alone, with the same body: what the envelope adds on top of the
// transport is the difference to PostDataAsyncRoundTrip.
void EngineHttpClientPost(benchmark::State& state) {
    envelope_test::EnvelopeTestServer server(kSignKey, kAesKey);
    AnswerFeed(server);
    client_test::ClientTestEnvironment env;
    auto envelope = ServerManager::BuildEnvelope(engine::ToJson(SampleRequest()), "", 1700000000, kSignKey, kAesKey);
    engine::HttpRequest request;
    request.method = "POST";
    request.url = server.BaseUrl() + "/api/pasture/feed";
    request.headers["Content-Type"] = "application/json";
    request.body = engine::DumpIndented(envelope.outer);
    request.timeoutSeconds = 3;
    for (auto _ : state) {
        auto task = engine::HttpClient::Current().Send(request);
        if (!env.Await(task) || !task.Result().Succeeded()) state.SkipWithError("request failed");
    }
}
BENCHMARK(EngineHttpClientPost)->Unit(benchmark::kMicrosecond);

size_t Collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Arg 0: no Accept-Encoding, as a bare libcurl sends (the engine asks for "identity", which
// servers answer the same way); 1: every encoding libcurl decodes; 2: gzip only. Shows what a
// compressed reply costs.
void BareCurlPost(benchmark::State& state) {
    envelope_test::EnvelopeTestServer server(kSignKey, kAesKey);
    AnswerFeed(server);
    auto envelope = ServerManager::BuildEnvelope(engine::ToJson(SampleRequest()), "", 1700000000, kSignKey, kAesKey);
    std::string body = engine::DumpIndented(envelope.outer);
    std::string url = server.BaseUrl() + "/api/pasture/feed";
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    std::string reply;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    if (state.range(0) == 1) curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    if (state.range(0) == 2) curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip");
    for (auto _ : state) {
        reply.clear();
        if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("curl failed");
        benchmark::DoNotOptimize(reply);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}
BENCHMARK(BareCurlPost)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The baseline of the round trip: the same body by a bare libcurl POST to a server that only
// echoes it, so that what remains is the HTTP exchange on loopback and nothing of ours.
void BareCurlPostToEcho(benchmark::State& state) {
    bench::BareEchoServer server;
    auto envelope = ServerManager::BuildEnvelope(engine::ToJson(SampleRequest()), "", 1700000000, kSignKey, kAesKey);
    std::string body = engine::DumpIndented(envelope.outer);
    std::string url = server.Url();
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    std::string reply;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    Latencies latencies;
    for (auto _ : state) {
        reply.clear();
        latencies.Time([&] {
            if (curl_easy_perform(curl) != CURLE_OK || reply != body) state.SkipWithError("echo failed");
        });
        benchmark::DoNotOptimize(reply);
    }
    latencies.Report(state);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}
BENCHMARK(BareCurlPostToEcho)->Unit(benchmark::kMicrosecond);

void EnvelopeBuildSignEncrypt(benchmark::State& state) {
    for (auto _ : state) {
        auto envelope = ServerManager::BuildEnvelope(engine::ToJson(SampleRequest()), "token-0123456789", 1700000000,
                                                     kSignKey, kAesKey);
        benchmark::DoNotOptimize(envelope);
    }
}
BENCHMARK(EnvelopeBuildSignEncrypt);

// The same work with nothing of ours: dump the object, MD5 it with the salt, encrypt with
// a fresh IV and Base64 the result.
void BareOpenSslEnvelope(benchmark::State& state) {
    envelope_test::Json payload = {
        {"reward_type", 3}, {"reward", 120}, {"source", 1}, {"version", "1"}, {"token", "token-0123456789"}};
    for (auto _ : state) {
        std::string text = payload.dump(2);
        std::string signInput = text + kSignKey + "1700000000";
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int digestSize = 0;
        EVP_Digest(signInput.data(), signInput.size(), digest, &digestSize, EVP_md5(), nullptr);

        unsigned char iv[16];
        RAND_bytes(iv, sizeof iv);
        std::string padded = text;
        padded.append(16 - text.size() % 16, static_cast<char>(16 - text.size() % 16));
        std::string sealed(16 + padded.size(), '\0');
        std::copy(iv, iv + 16, sealed.begin());
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int length = 0;
        EVP_EncryptInit_ex(ctx, EVP_aes_256_cfb128(), nullptr, reinterpret_cast<const unsigned char*>(kAesKey), iv);
        EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(sealed.data()) + 16, &length,
                          reinterpret_cast<const unsigned char*>(padded.data()), static_cast<int>(padded.size()));
        EVP_CIPHER_CTX_free(ctx);
        std::string base64(4 * ((sealed.size() + 2) / 3) + 1, '\0');
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                        reinterpret_cast<const unsigned char*>(sealed.data()), static_cast<int>(sealed.size()));
        benchmark::DoNotOptimize(digest);
        benchmark::DoNotOptimize(base64);
    }
}
BENCHMARK(BareOpenSslEnvelope);

}  // namespace
