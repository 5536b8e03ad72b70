// The orchard program itself, started as a script starts it, against the reference server on
// loopback: what happens at the edges of its automation transports.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/json/Json.h"
#include "tests/support/LoopbackDevServer.h"

namespace {

class AppProcessTest : public ::testing::Test {
protected:
    AppProcessTest() {
        engine::Json settings = {{"SERVER_URL", m_Server.BaseUrl()},
                                 {"SERVER_TIME_URL", m_Server.BaseUrl() + "/v1/now"},
                                 {"SIGN_KEY", m_Server.Config().signKey},
                                 {"AES_KEY", m_Server.Config().aesKey}};
        std::ofstream(m_Server.Folder() / "client-settings.json") << engine::DumpIndented(settings);
    }

    ~AppProcessTest() override {
        if (m_Pid > 0) {
            ::kill(m_Pid, SIGKILL);
            ::waitpid(m_Pid, nullptr, 0);
        }
        for (int fd : {m_Stdin, m_Stdout}) {
            if (fd >= 0) ::close(fd);
        }
    }

    // Starts orchard headless with `extra` arguments; its standard input and output are pipes.
    void Start(std::vector<std::string> extra) {
        std::vector<std::string> args = {ORCHARD_APP_EXE,
                                         "--headless",
                                         "--no-sound",
                                         "--settings",
                                         (m_Server.Folder() / "client-settings.json").string(),
                                         "--data",
                                         (m_Server.Folder() / "client").string(),
                                         "--assets",
                                         ORCHARD_ASSETS_DIR};
        args.insert(args.end(), extra.begin(), extra.end());
        int in[2], out[2];
        ASSERT_EQ(::pipe(in), 0);
        ASSERT_EQ(::pipe(out), 0);
        std::string errors = (m_Server.Folder() / "stderr.txt").string();
        m_Pid = ::fork();
        if (m_Pid == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            int log = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(log, STDERR_FILENO);
            for (int fd : {in[0], in[1], out[0], out[1], log}) ::close(fd);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            // The test ignores SIGPIPE; the program must cope with the default it starts with.
            ::signal(SIGPIPE, SIG_DFL);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        m_Stdin = in[1];
        m_Stdout = out[0];
    }

    std::string ReadLine(int fd) {
        std::string line;
        char c;
        while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }

    // The exit status, or -signal when a signal ended it; -1000 when it did not end in 60 s.
    int WaitForExit() {
        for (int i = 0; i < 6000; ++i) {
            int status = 0;
            if (::waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
                m_Pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1000;
    }

    devserver::test::LoopbackDevServer m_Server{"orchard-app-"};
    pid_t m_Pid = -1;
    int m_Stdin = -1;
    int m_Stdout = -1;
};

TEST_F(AppProcessTest, AReaderThatGoesAwayEndsTheClientCleanly) {
    Start({"--automation"});
    ::close(m_Stdout);
    m_Stdout = -1;
    std::string request = "{\"id\":1,\"cmd\":\"scene\"}\n";
    ASSERT_EQ(::write(m_Stdin, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    EXPECT_EQ(WaitForExit(), 0) << "not killed by SIGPIPE";
}

// A start shows warnings and errors on the console; --verbose shows the trace of every
// request too.
TEST_F(AppProcessTest, TheConsoleShowsTheTraceOnlyWhenVerbose) {
    for (bool verbose : {false, true}) {
        std::vector<std::string> args = {"--automation"};
        if (verbose) args.push_back("--verbose");
        std::filesystem::remove_all(m_Server.Folder() / "client");  // a first start each time
        Start(args);
        std::string script =
            "{\"id\":1,\"cmd\":\"wait\",\"path\":\"//agreeButton\"}\n"
            "{\"id\":2,\"cmd\":\"click\",\"path\":\"//agreeButton\"}\n"
            "{\"id\":3,\"cmd\":\"advance\",\"seconds\":2}\n{\"id\":4,\"cmd\":\"quit\"}\n";
        ASSERT_EQ(::write(m_Stdin, script.data(), script.size()), static_cast<ssize_t>(script.size()));
        for (int i = 0; i < 4; ++i) {
            std::string answer = ReadLine(m_Stdout);
            EXPECT_EQ(engine::ParseJson(answer)["ok"], true) << answer;
        }
        ASSERT_EQ(WaitForExit(), 0);
        ::close(m_Stdin);
        ::close(m_Stdout);
        m_Stdin = m_Stdout = -1;
        std::ifstream in(m_Server.Folder() / "stderr.txt");
        std::string console((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(console.find("[Log]") != std::string::npos, verbose) << console.substr(0, 2000);
    }
}

// Whether a shared library whose file name starts with `prefix` is mapped into the process.
bool Maps(pid_t pid, const std::string& prefix) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        auto slash = line.rfind('/');
        if (slash != std::string::npos && line.compare(slash + 1, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

// Libraries that the loading page does not use are loaded only once its first frame has been
// drawn, in the background, so the first request and the first sound do not wait for them.
// (libmpg123 is not among them: SDL2 itself maps it, through PulseAudio's libsndfile.)
TEST_F(AppProcessTest, TheNetworkAndSoundLibrariesLoadOnlyOnceTheFirstFrameIsDrawn) {
    const std::vector<std::string> deferred = {"libcurl.so", "libSDL2_mixer", "libvorbisfile.so"};
    Start({"--automation"});
    // The driver answers this without running a frame; by then the client has started up.
    std::string scenes = "{\"id\":1,\"cmd\":\"scene\"}\n";
    ASSERT_EQ(::write(m_Stdin, scenes.data(), scenes.size()), static_cast<ssize_t>(scenes.size()));
    std::string answer = ReadLine(m_Stdout);
    ASSERT_EQ(engine::ParseJson(answer)["ok"], true) << answer;
    for (const auto& library : deferred) EXPECT_FALSE(Maps(m_Pid, library)) << library << " before the first frame";

    std::string frame = "{\"id\":2,\"cmd\":\"frames\",\"n\":1}\n";
    ASSERT_EQ(::write(m_Stdin, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    answer = ReadLine(m_Stdout);
    ASSERT_EQ(engine::ParseJson(answer)["ok"], true) << answer;
    const auto start = std::chrono::steady_clock::now();
    auto allMapped = [&] {
        return std::all_of(deferred.begin(), deferred.end(), [&](const std::string& l) { return Maps(m_Pid, l); });
    };
    while (!allMapped() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (const auto& library : deferred) EXPECT_TRUE(Maps(m_Pid, library)) << library << " after the first frame";
}

int Connect(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    timeval timeout{20, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return fd;
}

// --automation-port serves the driver on loopback; a client that connects and sends nothing
// holds up no other.
TEST_F(AppProcessTest, TheAutomationPortServesEachClientAsItsLinesArrive) {
    Start({"--automation-port", "0"});
    std::string banner = ReadLine(m_Stdout);
    ASSERT_EQ(banner.rfind("automation on 127.0.0.1:", 0), 0u) << banner;
    int port = std::stoi(banner.substr(banner.rfind(':') + 1));
    int idle = Connect(port);
    ASSERT_GE(idle, 0);
    int script = Connect(port);
    ASSERT_GE(script, 0);
    std::string requests = "{\"id\":1,\"cmd\":\"scene\"}\n{\"id\":2,\"cmd\":\"quit\"}\n";
    ASSERT_EQ(::send(script, requests.data(), requests.size(), MSG_NOSIGNAL), static_cast<ssize_t>(requests.size()));
    std::string first = ReadLine(script), second = ReadLine(script);
    EXPECT_EQ(engine::ParseJson(first)["ok"], true) << first;
    EXPECT_EQ(engine::ParseJson(second)["id"], 2) << second;
    EXPECT_EQ(WaitForExit(), 0);
    ::close(idle);
    ::close(script);
}

}  // namespace
