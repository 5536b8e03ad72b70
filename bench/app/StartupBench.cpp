// Start-up cost: from exec to the first rendered frame of the loading page, beside a bare
// SDL2 program that shows one picture. Both run offscreen unless a display is available
// (DISPLAY set), so the figures compare like with like. The client answers the automation
// driver's wait for the loading page's bar, which is drawn in the frame the wait ends; the
// figure stops at that answer, before the client quits.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/app/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using bench::Child;
using bench::Finish;
using bench::ReadLine;
using bench::Send;
using bench::Spawn;

bool UseWindow() {
    return std::getenv("DISPLAY") != nullptr;
}

struct Scratch {
    fs::path dir;
    Scratch() {
        dir = fs::temp_directory_path() / ("orchard-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // Unreachable on purpose: the page is drawn before any request is made.
        std::ofstream(dir / "settings.json")
            << R"({"SERVER_URL": "http://127.0.0.1:9/dev", "SERVER_TIME_URL": "http://127.0.0.1:9/dev/v1/now",)"
            << R"( "SIGN_KEY": "k3y5a1tk3y5a1tk3y5a1tk3y5a1t0001", "AES_KEY": "a3skeya3skeya3skeya3skeya3skey01"})";
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

void BM_OrchardExecToLoadingPageFrame(benchmark::State& state) {
    Scratch scratch;
    std::vector<std::string> args{ORCHARD_EXE,
                                  "--automation",
                                  "--no-sound",
                                  "--settings",
                                  (scratch.dir / "settings.json").string(),
                                  "--data",
                                  (scratch.dir / "data").string()};
    if (!UseWindow()) args.insert(args.begin() + 1, "--offscreen");
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        Child child = Spawn(args);
        Send(child, R"({"id":1,"cmd":"wait","path":"//UILoading/bar/numTex","timeout":30})"
                    "\n");
        const std::string answer = ReadLine(child);
        const auto drawn = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(drawn - began).count());
        // The shutdown is not part of the figure.
        Send(child, R"({"id":2,"cmd":"quit"})"
                    "\n");
        Finish(child);
        if (answer.find("\"ok\":true") == std::string::npos) {
            state.SkipWithError(("the loading page did not appear: " + answer).c_str());
            break;
        }
    }
    state.SetLabel(UseWindow() ? "window" : "offscreen");
}
BENCHMARK(BM_OrchardExecToLoadingPageFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

void BM_BareSdlExecToOneTexture(benchmark::State& state) {
    const std::vector<std::string> args{
        BARE_SDL_EXE, UseWindow() ? "--window" : "--offscreen",
        std::string(ORCHARD_ASSETS_DIR) + "/addressable/Assets/Orchard/Startup/Textures/loading_bg.png"};
    for (auto _ : state) {
        Child child = Spawn(args);
        if (Finish(child) != 0) {
            state.SkipWithError("the bare SDL program failed");
            break;
        }
    }
    state.SetLabel(UseWindow() ? "window" : "offscreen");
}
BENCHMARK(BM_BareSdlExecToOneTexture)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
