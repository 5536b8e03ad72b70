// CPU of a still screen: the client in a window (SDL's dummy video driver when there is no
// display) showing a page where nothing moves, beside a bare SDL2 program that shows one
// picture the same way at 60 frames a second, once drawing it every frame and once drawing
// it once. Each figure is CPU time per second of wall time over a few seconds, in
// milliseconds (10 ms = 1 % of one core), measured from the kernel's per-thread counters.
// The resident memory at the end of the window goes into the rss_MB counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/app/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

constexpr double kSettleSeconds = 6;  // start-up, the failed login and its toast
constexpr double kMeasureSeconds = 4;

// Nanoseconds on a CPU of all the process's threads so far.
double CpuSeconds(pid_t pid) {
    double total = 0;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream in(task.path() / "schedstat");
        double ns = 0;
        if (in >> ns) total += ns;
    }
    return total / 1e9;
}

// The process's resident set in megabytes, from /proc; 0 when it cannot be read.
double ResidentMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    double kilobytes = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> kilobytes;
            break;
        }
    }
    return kilobytes / 1024;
}

// CPU milliseconds per wall second of `child` over the measuring window, as the iteration time.
void MeasureIdle(benchmark::State& state, bench::Child& child) {
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
    const double cpuBefore = CpuSeconds(child.pid);
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kMeasureSeconds));
    const double cpu = CpuSeconds(child.pid) - cpuBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    state.SetIterationTime(cpu / wall);
    state.counters["percent_of_one_core"] = 100 * cpu / wall;
    state.counters["rss_MB"] = ResidentMegabytes(child.pid);
}

void UseDummyVideoWithoutDisplay() {
    if (!std::getenv("DISPLAY")) ::setenv("SDL_VIDEODRIVER", "dummy", 0);
}

void BM_OrchardIdleInAWindow(benchmark::State& state) {
    UseDummyVideoWithoutDisplay();
    const fs::path dir = fs::temp_directory_path() / ("orchard-idle-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Unreachable on purpose: the loading page stays, with its failed login's message.
    std::ofstream(dir / "settings.json")
        << R"({"SERVER_URL": "http://127.0.0.1:9/dev", "SERVER_TIME_URL": "http://127.0.0.1:9/dev/v1/now",)"
        << R"( "SIGN_KEY": "k3y5a1tk3y5a1tk3y5a1tk3y5a1t0001", "AES_KEY": "a3skeya3skeya3skeya3skeya3skey01"})";
    for (auto _ : state) {
        bench::Child child = bench::Spawn({ORCHARD_EXE, "--automation", "--no-sound", "--settings",
                                           (dir / "settings.json").string(), "--data", (dir / "data").string()});
        MeasureIdle(state, child);
        bench::Send(child, R"({"id":1,"cmd":"quit"})"
                           "\n");
        bench::Finish(child);
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}
BENCHMARK(BM_OrchardIdleInAWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BareIdle(benchmark::State& state, const char* mode) {
    UseDummyVideoWithoutDisplay();
    const std::string seconds = std::to_string(static_cast<int>(kSettleSeconds + kMeasureSeconds + 2));
    for (auto _ : state) {
        bench::Child child = bench::Spawn(
            {BARE_SDL_IDLE_EXE, mode, seconds,
             std::string(ORCHARD_ASSETS_DIR) + "/addressable/Assets/Orchard/Startup/Textures/loading_bg.png"});
        MeasureIdle(state, child);
        if (bench::Finish(child) != 0) {
            state.SkipWithError("the bare SDL program failed");
            break;
        }
    }
}

void BM_BareSdlIdleRedrawingEveryFrame(benchmark::State& state) {
    BareIdle(state, "--every-frame");
}
BENCHMARK(BM_BareSdlIdleRedrawingEveryFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_BareSdlIdleDrawingOnce(benchmark::State& state) {
    BareIdle(state, "--once");
}
BENCHMARK(BM_BareSdlIdleDrawingOnce)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
