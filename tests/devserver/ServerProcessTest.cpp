// The orchard-devserver executable over real HTTP on loopback.
#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "devserver/Codes.h"
#include "tests/devserver/DevServerFixture.h"

namespace devserver::test {
namespace {

using engine::Json;

// Starts the real executable as a child process for each test, in a directory of its own. SetUp
// lets --init write the configuration, loads the same file for the test's side of the encryption,
// and returns once the server has said where it listens. TearDown kills whatever child is left and
// removes the directory.
class DevServerProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // The random part keeps runs at the same time, or leftovers of an earlier one, out of each
        // other's way.
        m_Dir = std::filesystem::temp_directory_path() / ("devserver-proc-" + RandomKey());
        ASSERT_EQ(Run({ORCHARD_DEVSERVER_EXE, "--init", m_Dir.string()}), 0);
        // Reading the file that --init wrote gives the test the same port, keys and admin token as
        // the server.
        m_Config = LoadServerConfig((m_Dir / "devserver.json").string());
        // The pipe carries the server's standard output, from which the parent reads a single
        // line.
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        m_Pid = ::fork();
        // The child only redirects its output and becomes the server. If that fails, _exit ends it
        // without running the exit handlers of the test program it was copied from.
        if (m_Pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            int log = ::open((m_Dir / "server.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(log, STDERR_FILENO);
            ::execl(ORCHARD_DEVSERVER_EXE, ORCHARD_DEVSERVER_EXE, "--config", (m_Dir / "devserver.json").c_str(),
                    nullptr);
            ::_exit(127);
        }
        ::close(out[1]);
        // Reading up to the line break makes SetUp wait until the server is listening. The parent
        // has closed its own writing end, so if the child dies early the read reports end of file,
        // and the assertion below fails instead of waiting forever.
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        ASSERT_EQ(line.rfind("listening on ", 0), 0u) << line;
        // "listening on " is 13 characters long; the rest of the line is the base URL.
        m_BaseUrl = line.substr(13);
    }

    void TearDown() override {
        // The check matters: kill with a pid of -1 would signal every process this user may
        // signal. Waiting for the child also makes sure that it is gone before its files are
        // deleted.
        if (m_Pid > 0) {
            ::kill(m_Pid, SIGKILL);
            ::waitpid(m_Pid, nullptr, 0);
        }
        std::filesystem::remove_all(m_Dir);
    }

    // Runs a program to its end and returns its exit code, or -1 if a signal ended it. The first
    // argument is the path of the program, and 127 is what the child returns if it could not be
    // started.
    static int Run(std::vector<std::string> args) {
        pid_t pid = ::fork();
        if (pid == 0) {
            // execv wants writable char pointers ending in a null pointer. They point into args,
            // which is a copy of this call and lives until the child has replaced itself.
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The ten-second limit turns a server that hangs into a failed request instead of a test that
    // never ends.
    httplib::Client Client() {
        httplib::Client client(m_Config.listenAddress, m_Config.port);
        client.set_read_timeout(10, 0);
        return client;
    }

    // Seals a record as a game client would and opens the answer with the same keys. The record is
    // taken by value because version and token are added to it.
    GameReply Post(httplib::Client& client, const std::string& path, Json record, const std::string& token = "") {
        record["version"] = "1";
        if (!token.empty()) record["token"] = token;
        // The timestamp comes from the server's own clock, so it lies within the accepted window
        // whatever the test machine's time is. Each call therefore makes two HTTP requests.
        auto now = engine::ParseJson(client.Get(m_Config.pathPrefix + "/v1/now")->body)["CurrentTime"].get<int64_t>();
        auto res = client.Post(m_Config.pathPrefix + path,
                               SealRequest(record, now, {m_Config.signKey, m_Config.aesKey}), "application/json");
        if (!res) return {};
        return DecodeReply(HttpReply{res->status, res->body}, {m_Config.signKey, m_Config.aesKey});
    }

    // The server's standard error: one line per request.
    std::vector<std::string> LogLines() const {
        // The file is opened anew on each call, so the result includes the lines written since the
        // last one.
        std::ifstream in(m_Dir / "server.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::filesystem::path m_Dir;
    ServerConfig m_Config;
    // -1 means that there is no child to stop. A test that waits for the server itself must set
    // this back.
    pid_t m_Pid = -1;
    std::string m_BaseUrl;
};

TEST_F(DevServerProcess, InitWritesPrivateFilesThatMatchEachOther) {
    EXPECT_EQ(m_BaseUrl, "http://127.0.0.1:" + std::to_string(m_Config.port) + "/dev");
    auto http = Client();
    // The login makes the server write to its database, so that the write-ahead files exist when
    // their modes are read.
    ASSERT_EQ(Post(http, "/api/user/login", {{"device_id", "private"}}).code, 0);
    // The database and its log hold every player's token.
    for (const char* name : {"devserver.json", "client-settings.json", "devserver.sqlite", "devserver.sqlite-wal",
                             "devserver.sqlite-shm"}) {
        struct stat st {};
        ASSERT_EQ(::stat((m_Dir / name).c_str(), &st), 0);
        // The mask leaves out the file type bits that st_mode also holds.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
    std::ifstream in(m_Dir / "client-settings.json");
    std::stringstream text;
    text << in.rdbuf();
    auto client = engine::ParseJson(text.str());
    // The client's settings must name the address the running server printed, and below them the
    // same keys the server loaded.
    EXPECT_EQ(client["SERVER_URL"], m_BaseUrl);
    EXPECT_EQ(client["SERVER_TIME_URL"], m_BaseUrl + "/v1/now");
    EXPECT_EQ(client["SIGN_KEY"], m_Config.signKey);
    EXPECT_EQ(client["AES_KEY"], m_Config.aesKey);
}

TEST_F(DevServerProcess, ConcurrentFeedsOnOneAccountAllCount) {
    auto client = Client();
    std::string token = Post(client, "/api/user/login", {{"device_id", "busy"}}).data["token"];
    // The feeds will cost 600 in all, more than the 300 a new account has, so the balance is
    // raised first.
    auto admin =
        client.Post(m_Config.pathPrefix + "/admin/user/set", httplib::Headers{{"X-Admin-Token", m_Config.adminToken}},
                    R"({"device_id":"busy","fields":{"grass":100000}})", "application/json");
    ASSERT_TRUE(admin);
    ASSERT_EQ(admin->status, 200) << admin->body;

    // Eight threads with 25 feeds of 3 make 200 feeds and spend 600, leaving 99400. Two feeds that
    // read the same row and saved it one over the other would show as a lower count or a higher
    // balance.
    constexpr int kThreads = 8, kFeeds = 25;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // A client for each thread lets the feeds reach the server over separate connections
            // at the same time.
            auto own = Client();
            for (int i = 0; i < kFeeds; ++i) {
                if (Post(own, "/api/pasture/feed", {{"grass", 3}}, token).code != 0) ++failures;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures, 0);
    auto pasture = Post(client, "/api/pasture/info", Json::object(), token).data;
    EXPECT_EQ(pasture["total_feed_count"], kThreads * kFeeds);
    EXPECT_EQ(Post(client, "/api/user/info", Json::object(), token).data["grass"], 100000 - 3 * kThreads * kFeeds);
}

TEST_F(DevServerProcess, AdminNeedsItsTokenOverHttpAndSigtermStopsCleanly) {
    auto client = Client();
    // The call carries no X-Admin-Token header, so it is refused before its body matters.
    auto refused = client.Post(m_Config.pathPrefix + "/admin/clock", "{}", "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
    auto malformed = client.Post(m_Config.pathPrefix + "/api/pasture/info", "{}", "application/json");
    ASSERT_TRUE(malformed);
    // An empty object is valid JSON but lacks t, sign and params, which makes it a malformed
    // envelope.
    EXPECT_EQ(malformed->status, 400);
    EXPECT_EQ(engine::ParseJson(malformed->body)["code"], codes::kMalformedEnvelope);
    // 2 << 20 is 2097152 bytes, twice the limit of 1 MiB.
    auto huge = client.Post(m_Config.pathPrefix + "/api/pasture/info", std::string(2 << 20, ' '), "application/json");
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->status, 413) << "an oversized body is refused before it is read";

    ASSERT_EQ(::kill(m_Pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(m_Pid, &status, 0), m_Pid);
    // The server has been waited for, and its pid may now be given to another process, so TearDown
    // must not signal it.
    m_Pid = -1;
    // True only if the process ended by itself; had SIGTERM killed it, this would be false.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(DevServerConfigFile, BadConfigurationsAreRefusedWithAReason) {
    auto dir = std::filesystem::temp_directory_path() / ("devserver-cfg-" + RandomKey());
    std::filesystem::create_directories(dir);
    auto path = (dir / "c.json").string();
    // One generated key passes for all three secrets, so a text can be valid except for the member
    // under test.
    std::string good = RandomKey();
    struct Case {
        std::string text;
        const char* mentions;
    };
    // The message must name the member at fault. The numbers are chosen to catch silent narrowing:
    // 4294967297 cut to 32 bits would be 1, a believable thread count, and 70000 cut to 16 bits
    // would be port 4464. The text "80" and the fraction 80.5 must not be converted either.
    for (const auto& c : std::vector<Case>{
             {"not json", "not JSON"},
             {R"({"SIGN_KEY":"short","AES_KEY":")" + good + R"(","admin_token":")" + good + "\"}", "SIGN_KEY"},
             {R"({"SIGN_KEY":")" + good + R"(","AES_KEY":"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345","admin_token":")" + good +
                  "\"}",
              "AES_KEY"},
             {R"({"SIGN_KEY":")" + good + R"(","AES_KEY":")" + good + R"(","admin_token":"x"})", "admin_token"},
             {R"({"SIGN_KEY":")" + good + R"(","AES_KEY":")" + good + R"(","admin_token":")" + good +
                  R"(","port":70000})",
              "port"},
             {R"({"SIGN_KEY":")" + good + R"(","AES_KEY":")" + good + R"(","admin_token":")" + good +
                  R"(","path_prefix":"dev/"})",
              "path_prefix"},
             {R"({"SIGN_KEY":")" + good + R"(","AES_KEY":")" + good + R"(","admin_token":")" + good +
                  R"(","port":"80"})",
              "port"},
             {R"({"SIGN_KEY":")" + good + R"(","AES_KEY":")" + good + R"(","admin_token":")" + good +
                  R"(","port":80.5})",
              "port"},
             {R"({"SIGN_KEY":")" + good + R"(","AES_KEY":")" + good + R"(","admin_token":")" + good +
                  R"(","threads":4294967297})",
              "threads"},
             {R"({"SIGN_KEY":")" + good + R"(","AES_KEY":")" + good + R"(","admin_token":")" + good +
                  R"(","timestamp_window_seconds":-9223372036854775808})",
              "timestamp_window_seconds"},
             {R"({"SIGN_KEY":7,"AES_KEY":")" + good + R"(","admin_token":")" + good + "\"}", "SIGN_KEY"},
         }) {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before it is loaded.
        std::ofstream(path) << c.text;
        try {
            LoadServerConfig(path);
            // Reached only if the configuration was accepted.
            ADD_FAILURE() << c.text;
        } catch (const ConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove_all(dir);
}

// A database left by an earlier run under a looser umask is made private when it is opened,
// its write-ahead log too.
TEST(DevServerConfigFile, AnExistingDatabaseAndItsLogAreMadePrivate) {
    auto dir = std::filesystem::temp_directory_path() / ("devserver-mode-" + RandomKey());
    std::filesystem::create_directories(dir);
    auto config = FreshServerConfig();
    config.databasePath = (dir / "db.sqlite").string();
    for (const char* name : {"db.sqlite", "db.sqlite-wal"}) {
        // SQLite takes an empty file for an empty database, so the server can open this one as it
        // would an existing one.
        std::ofstream(dir / name).flush();
        // The mode is set outright, since the umask of the test run decides what a new file gets.
        std::filesystem::permissions(dir / name, std::filesystem::perms(0644));
    }
    { GameServer server(config); }
    // The server lived only in the block above, so its database is closed by the time the modes
    // are read.
    for (const char* name : {"db.sqlite", "db.sqlite-wal"}) {
        if (!std::filesystem::exists(dir / name)) continue;  // SQLite may remove an empty log on close
        EXPECT_EQ(std::filesystem::status(dir / name).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms(0600))
            << name;
    }
    std::filesystem::remove_all(dir);
}

// --init writes the keys: a symbolic link planted at a file's name is refused, and neither
// the link's target nor its mode changes.
TEST(DevServerConfigFile, InitRefusesToWriteThroughASymbolicLink) {
    auto dir = std::filesystem::temp_directory_path() / ("devserver-link-" + RandomKey());
    std::filesystem::create_directories(dir);
    auto target = dir / "elsewhere.txt";
    std::ofstream(target) << "keep";
    // A readable mode is set beforehand so that a change to a private one through the link would
    // be noticed.
    std::filesystem::permissions(target, std::filesystem::perms(0644));
    // The link stands at the name --init gives its configuration file.
    std::filesystem::create_symlink(target, dir / "devserver.json");
    EXPECT_THROW(InitDeployment(dir.string()), ConfigError);
    std::ifstream in(target);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0644));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace devserver::test

namespace devserver::test {
namespace {

// HTTPS with a certificate made for the test by the openssl command; the client verifies it.
TEST(DevServerTls, ServesHttpsWithTheConfiguredCertificate) {
    auto dir = std::filesystem::temp_directory_path() / ("devserver-tls-" + RandomKey());
    std::filesystem::create_directories(dir);
    auto cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    pid_t pid = ::fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execlp("openssl", "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key.c_str(), "-out",
                 cert.c_str(), "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                 nullptr);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A missing openssl command shows up here as exit code 127, before a server has been started.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "openssl could not make a certificate";

    auto config = FreshServerConfig();
    // Port 0 lets the system choose a free port, which Bind then returns.
    config.port = 0;
    config.databasePath = (dir / "db.sqlite").string();
    config.tlsCertFile = cert;
    config.tlsKeyFile = key;
    GameServer server(config);
    server.SetLogSink([](const std::string&) {});
    // Binding comes before the serving thread so that the port is known when the clients are made.
    int port = server.Bind();
    EXPECT_EQ(server.BaseUrl(), "https://127.0.0.1:" + std::to_string(port) + "/dev");
    // Serve keeps its thread busy until Stop is called, so it cannot run on the test's own.
    std::thread serving([&] { server.Serve(); });

    httplib::SSLClient verified("127.0.0.1", port);
    // The certificate signed itself, so it is also the authority to check it against.
    verified.set_ca_cert_path(cert.c_str());
    verified.enable_server_certificate_verification(true);
    auto now = verified.Get("/dev/v1/now");
    ASSERT_TRUE(now) << httplib::to_string(now.error());
    EXPECT_EQ(now->status, 200);
    EXPECT_TRUE(engine::ParseJson(now->body).contains("CurrentTime"));

    // The same request with a CA file that does not exist must fail; this shows that the success
    // above came from a real check of the certificate.
    httplib::SSLClient untrusting("127.0.0.1", port);
    untrusting.enable_server_certificate_verification(true);
    untrusting.set_ca_cert_path((dir / "none.pem").c_str());
    EXPECT_FALSE(untrusting.Get("/dev/v1/now")) << "a client that does not trust the certificate is refused";

    // The thread uses server by reference, so it has to be stopped and joined before the object
    // goes out of scope.
    server.Stop();
    serving.join();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace devserver::test

namespace devserver::test {
namespace {

// A connection to the server that sends `prefix` and then nothing.
int StalledConnection(int port, const std::string& prefix) {
    // Returns the open socket, which the caller must close, or -1 if no connection could be made.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    // The server may have closed the connection already. Without MSG_NOSIGNAL that would raise
    // SIGPIPE and end the whole test program; the result is ignored because a stalled client has
    // nothing more to do.
    if (!prefix.empty()) (void)::send(fd, prefix.data(), prefix.size(), MSG_NOSIGNAL);
    return fd;
}

// The bounded load: 64 stalled connections (eight times the number that once stopped the
// server) held open for three seconds, each reopened as soon as the server drops it, while
// four well-behaved clients keep asking. Every one of their requests is answered, each within
// a second.
TEST_F(DevServerProcess, StalledConnectionsHeldOpenDoNotStarveOtherClients) {
    // The last kind finishes its headers and promises a body of 100 bytes, of which it sends one.
    const std::vector<std::string> stalls = {
        "",                                         // connects and sends nothing
        "POST " + m_Config.pathPrefix + "/api/pa",  // stops inside the request line
        "POST " + m_Config.pathPrefix + "/api/pasture/info HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{",
    };
    constexpr int kStalled = 64;
    std::vector<pollfd> held;
    for (int i = 0; i < kStalled; ++i) {
        int fd = StalledConnection(m_Config.port, stalls[i % stalls.size()]);
        ASSERT_GE(fd, 0);
        // The index in held also decides the kind of stall, so a connection that is reopened
        // stalls in the same place as before.
        held.push_back({fd, POLLIN, 0});
    }
    std::atomic<bool> done{false};
    std::atomic<int> reopened{0};
    // While this thread runs, it alone touches held, which is why no lock guards it.
    std::thread staller([&] {
        while (!done) {
            // The wait ends after 50 ms at the latest, so the loop notices done even when no
            // connection changes.
            if (::poll(held.data(), held.size(), 50) <= 0) continue;
            for (size_t i = 0; i < held.size(); ++i) {
                if (held[i].revents == 0) continue;
                char sink[512];
                // Bytes that arrive do not yet mean the connection is gone, so it is kept until
                // recv reports the end or an error. MSG_DONTWAIT keeps one socket from holding up
                // the rest.
                if (::recv(held[i].fd, sink, sizeof sink, MSG_DONTWAIT) > 0) continue;  // an error answer
                ::close(held[i].fd);
                // If reconnecting fails, the entry becomes -1; poll skips negative descriptors,
                // and the clean-up below does the same.
                held[i].fd = StalledConnection(m_Config.port, stalls[i % stalls.size()]);
                ++reopened;
            }
        }
    });

    auto client = Client();
    std::string token = Post(client, "/api/user/login", {{"device_id", "patient"}}).data["token"];
    std::atomic<int> answered{0}, failed{0};
    std::atomic<long long> slowestMs{0};
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    std::vector<std::thread> clients;
    for (int c = 0; c < 4; ++c) {
        // The client's number is captured by value because the loop goes on changing c while the
        // thread runs.
        clients.emplace_back([&, c] {
            while (std::chrono::steady_clock::now() < until) {
                // Half the clients open a connection for every request, half keep theirs.
                httplib::Client fresh(m_Config.listenAddress, m_Config.port);
                fresh.set_read_timeout(10, 0);
                // A static thread_local lives as long as its thread, so the client and its
                // connection last from one round of the loop to the next.
                static thread_local std::unique_ptr<httplib::Client> kept;
                if (!kept) kept = std::make_unique<httplib::Client>(m_Config.listenAddress, m_Config.port);
                httplib::Client& own = c % 2 == 0 ? fresh : *kept;
                // The measured time covers both requests that Post makes, the one for the time and
                // the one for the pasture.
                auto start = std::chrono::steady_clock::now();
                auto reply = Post(own, "/api/pasture/info", Json::object(), token);
                auto ms =
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                        .count();
                if (reply.code == 0)
                    ++answered;
                else
                    ++failed;
                long long seen = slowestMs;
                // Raises the shared maximum without a lock. With ms 70 and seen 40 the exchange
                // stores 70; if another thread has stored 90 meanwhile, the exchange fails, seen
                // becomes 90 and the loop ends.
                while (ms > seen && !slowestMs.compare_exchange_weak(seen, ms)) {
                }
            }
        });
    }
    for (auto& t : clients) t.join();
    // Set only after the clients have finished, so the stalled connections press on the server up
    // to the last request. The staller must then be joined before held is walked and closed.
    done = true;
    staller.join();
    for (auto& entry : held) {
        if (entry.fd >= 0) ::close(entry.fd);
    }
    EXPECT_EQ(failed, 0);
    // Requires a fair number of answers, since a run that made hardly any requests could meet the
    // time limit without showing anything.
    EXPECT_GT(answered, 20);
    EXPECT_LT(slowestMs, 1000) << "slowest answer among " << answered << " while " << kStalled
                               << " connections stalled (" << reopened << " reopened)";
}

}  // namespace
}  // namespace devserver::test

namespace devserver::test {
namespace {

TEST(DevServerListener, ASecondServerCannotTakeThePortOfARunningOne) {
    auto dir = std::filesystem::temp_directory_path() / ("devserver-port-" + RandomKey());
    std::filesystem::create_directories(dir);
    auto config = FreshServerConfig();
    config.port = 0;
    // Each server gets a database of its own, so the port is the only thing they compete for.
    config.databasePath = (dir / "a.sqlite").string();
    GameServer first(config);
    // The port the system chose for the first server is now asked for by the second.
    config.port = first.Bind();
    config.databasePath = (dir / "b.sqlite").string();
    GameServer second(config);
    EXPECT_THROW(second.Bind(), ConfigError);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace devserver::test

namespace devserver::test {
namespace {

// Sends raw bytes on a connection of their own and reads one answer: the status line, the
// headers and as much body as Content-Length says.
std::string RawExchange(int port, const std::string& bytes) {
    // With an empty prefix this is simply an open connection on which nothing has been sent.
    int fd = StalledConnection(port, "");
    if (fd < 0) return {};
    // After five seconds without data recv fails and the loop ends, so a silent server yields a
    // short answer and not a hanging test.
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // send may accept only part of a large body, so the rest is offered again from where it
    // stopped.
    for (size_t sent = 0; sent < bytes.size();) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // a refusal may come before the whole body is sent
        sent += static_cast<size_t>(n);
    }
    std::string answer;
    char chunk[4096];
    for (;;) {
        size_t end = answer.find("\r\n\r\n");
        if (end != std::string::npos) {
            size_t length = answer.find("Content-Length: ");
            // "Content-Length: " has 16 characters, and stoul stops at the carriage return after
            // the digits. An answer without the header is taken to have no body.
            size_t want = length == std::string::npos ? 0 : std::stoul(answer.substr(length + 16));
            // The blank line takes 4 bytes: with the headers ending at 100 and a length of 50, the
            // answer is complete at 154. Counting like this avoids waiting for the server to close
            // the connection.
            if (answer.size() >= end + 4 + want) break;
        }
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        answer.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return answer;
}

// Requests the listener refuses before any route sees them get one log line each and an
// answer in the form of the path: the envelope for game paths, {"error"} for admin ones.
TEST_F(DevServerProcess, RequestsRefusedBeforeRoutingAreAnsweredAndLogged) {
    const std::string prefix = m_Config.pathPrefix;
    const std::string huge(2 << 20, ' ');
    // Declares the true length of the body, so an oversized request is refused for its size and
    // not for a mismatch.
    auto post = [](const std::string& path, const std::string& body) {
        return "POST " + path +
               " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\n\r\n" + body;
    };
    struct Case {
        const char* name;
        std::string request;
        int status;
        // True if the refusal must have the form of a game reply, false for the admin form.
        bool envelope;
    };
    const std::vector<Case> cases{
        {"body over 1 MiB", post(prefix + "/api/user/login", huge), 413, true},
        {"line feed in the path", "POST " + prefix + "/api/user/login\nuser=1 code=0 HTTP/1.1\r\nHost: x\r\n\r\n", 400,
         true},
        {"path over 8 KiB", post("/" + std::string(9000, 'a'), "{}"), 414, true},
        {"method not HTTP", "BREW " + prefix + "/v1/now HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 400, true},
        {"method not served", "DELETE " + prefix + "/api/user/login HTTP/1.1\r\nConnection: close\r\n\r\n", 404, true},
        {"admin body over 1 MiB", post(prefix + "/admin/clock", huge), 413, false},
    };
    for (const auto& c : cases) {
        // The count is taken just before the request so that lines from earlier cases do not
        // matter.
        size_t before = LogLines().size();
        std::string answer = RawExchange(m_Config.port, c.request);
        // A search with rfind that may start only at position 0 tests whether the answer begins
        // with this status.
        ASSERT_EQ(answer.rfind("HTTP/1.1 " + std::to_string(c.status), 0), 0u) << c.name << ": " << answer;
        auto body = engine::ParseJson(answer.substr(answer.find("\r\n\r\n") + 4));
        if (c.envelope) {
            EXPECT_EQ(body["code"], codes::kMalformedEnvelope) << c.name;
            EXPECT_FALSE(body["message"].get<std::string>().empty()) << c.name;
            EXPECT_EQ(body["data"], "") << c.name;
        } else {
            EXPECT_TRUE(body.contains("error")) << c.name;
        }
        auto lines = LogLines();
        // Exactly one more line, also for the path with a line feed in it, which must not break
        // its entry in two.
        ASSERT_EQ(lines.size(), before + 1) << c.name;
        EXPECT_NE(lines.back().find("status=" + std::to_string(c.status)), std::string::npos) << lines.back();
    }
}

}  // namespace
}  // namespace devserver::test

namespace devserver::test {
namespace {

// The port saved by --init may be taken by another program later: the server says so, and
// --new-port moves the deployment to a free one, keeping its keys and database.
TEST(DevServerCommandLine, ATakenPortIsNamedAndNewPortMovesTheDeployment) {
    auto dir = std::filesystem::temp_directory_path() / ("devserver-newport-" + RandomKey());
    // The returned configuration tells which port was saved, and its keys are compared again after
    // the move.
    auto first = InitDeployment(dir.string());
    // This socket plays the other program. It stays open to the end, so the old port is still
    // taken while the deployment moves.
    int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(first.port));
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    {
        GameServer taken(LoadServerConfig((dir / "devserver.json").string()));
        try {
            taken.Bind();
            ADD_FAILURE() << "bound a port another program holds";
        } catch (const ConfigError& e) {
            // The message must give the address and port, so that the reader knows what is taken.
            EXPECT_NE(std::string(e.what()).find("cannot listen on 127.0.0.1:" + std::to_string(first.port)),
                      std::string::npos)
                << e.what();
        }
    }

    auto moved = MoveToFreePort(dir.string());
    EXPECT_NE(moved.port, first.port);
    // Loading the file again shows that the new port was saved and not just returned.
    auto reloaded = LoadServerConfig((dir / "devserver.json").string());
    EXPECT_EQ(reloaded.port, moved.port);
    EXPECT_EQ(reloaded.signKey, first.signKey);
    EXPECT_EQ(reloaded.adminToken, first.adminToken);
    std::ifstream in(dir / "client-settings.json");
    std::stringstream text;
    text << in.rdbuf();
    auto client = engine::ParseJson(text.str());
    // The client's settings must follow the move, or clients would go on calling the old port.
    EXPECT_EQ(client["SERVER_URL"], BaseUrl(reloaded, moved.port));
    EXPECT_EQ(client["AES_KEY"], first.aesKey);
    GameServer server(reloaded);
    // Binding proves that the chosen port can really be used while the old one is still held.
    EXPECT_EQ(server.Bind(), moved.port);
    ::close(holder);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace devserver::test
