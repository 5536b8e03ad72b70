// Start-up cost: from exec to the first rendered frame of the loading page, beside a bare
// SDL2 program that shows one picture. Both run offscreen unless a display is available
// (DISPLAY set), so the figures compare like with like. The client answers the automation
// driver's wait for the loading page's bar, which is drawn in the frame the wait ends; the
// figure stops at that answer, before the client quits.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool UseWindow() {
    return std::getenv("DISPLAY") != nullptr;
}

struct Child {
    pid_t pid = 0;
    int input = -1;   // the child's standard input
    int output = -1;  // the child's standard output
};

Child Spawn(const std::vector<std::string>& args) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    Child child;
    const int spawned = posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (spawned != 0) throw std::runtime_error("cannot start " + args[0]);
    child.input = in[1];
    child.output = out[0];
    return child;
}

void Send(const Child& child, const std::string& line) {
    if (::write(child.input, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        throw std::runtime_error("the child stopped reading");
    }
}

// The next line the child writes.
std::string ReadLine(const Child& child) {
    std::string line;
    char c = 0;
    while (::read(child.output, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

int Finish(Child& child) {
    ::close(child.input);
    ::close(child.output);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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
