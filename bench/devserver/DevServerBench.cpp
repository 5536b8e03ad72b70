// Cost of one request inside the reference server, without the network: the signed feed
// (envelope, transaction, rules, sealed reply) against the time service, which does no work.
// The figures over HTTP on loopback come from bench/devserver/wrk.sh.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "devserver/Envelope.h"
#include "devserver/GameServer.h"
#include "devserver/ServerClock.h"
#include "engine/json/Json.h"

namespace {

struct BenchServer {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("devserver-bench-" + devserver::RandomKey());
    devserver::ServerConfig config;
    std::unique_ptr<devserver::GameServer> server;
    devserver::EnvelopeKeys keys;

    BenchServer() {
        std::filesystem::create_directories(dir);
        config = devserver::FreshServerConfig();
        config.databasePath = (dir / "db.sqlite").string();
        config.threads = 2;
        server = std::make_unique<devserver::GameServer>(config);
        server->SetLogSink([](const std::string&) {});
        keys = {config.signKey, config.aesKey};
    }
    ~BenchServer() {
        server.reset();
        std::filesystem::remove_all(dir);
    }
    std::string Body(engine::Json payload) {
        payload["version"] = "1";
        return devserver::SealRequest(payload, server->Clock().Now(), keys);
    }
};

void BM_SignedFeed(benchmark::State& state) {
    BenchServer bench;
    auto login =
        engine::ParseJson(bench.server->HandleGame("/dev/api/user/login", bench.Body({{"device_id", "bench"}})).body);
    auto token =
        engine::ParseJson(devserver::DecryptText(login["data"].get<std::string>(), bench.config.aesKey))["token"];
    bench.server->HandleAdmin("/dev/admin/user/set", R"({"device_id":"bench","fields":{"grass":2000000000}})",
                              "127.0.0.1", bench.config.adminToken);
    for (auto _ : state) {
        // Each request is sealed afresh, as a client seals it: the server refuses params it
        // has seen. The sealing is the client's cost, so it is left out of the figure.
        state.PauseTiming();
        std::string body = bench.Body({{"grass", 1}, {"token", token}});
        state.ResumeTiming();
        auto reply = bench.server->HandleGame("/dev/api/pasture/feed", body);
        if (reply.status != 200 || reply.body.find("\"code\":0") == std::string::npos)
            state.SkipWithError("feed refused");
        benchmark::DoNotOptimize(reply);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SignedFeed);

void BM_TimeService(benchmark::State& state) {
    BenchServer bench;
    for (auto _ : state) {
        auto reply = bench.server->HandleGet("/dev/v1/now");
        benchmark::DoNotOptimize(reply);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TimeService);

}  // namespace
