#include "devserver/GameServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <thread>

#include "devserver/AdminApi.h"
#include "devserver/Codes.h"
#include "devserver/ConnectionWorkers.h"
#include "devserver/Database.h"
#include "devserver/Envelope.h"
#include "devserver/Pictures.h"
#include "devserver/Route.h"
#include "devserver/Schema.h"
#include "devserver/ServerClock.h"
#include "devserver/StaticPages.h"
#include "devserver/WriteQueue.h"

namespace devserver {

namespace {

// "/static/pictures/<name>.png" names one of the served pictures.
const std::string* PictureAt(const std::optional<std::string>& relative) {
    constexpr std::string_view kFolder = "/static/pictures/", kSuffix = ".png";
    if (!relative || relative->size() <= kFolder.size() + kSuffix.size()) return nullptr;
    std::string_view path(*relative);
    if (path.substr(0, kFolder.size()) != kFolder || path.substr(path.size() - kSuffix.size()) != kSuffix)
        return nullptr;
    return NamedPicturePng(path.substr(kFolder.size(), path.size() - kFolder.size() - kSuffix.size()));
}

constexpr int kBadRequest = 400;
constexpr time_t kReadTimeoutSeconds = 2;
// cpp-httplib listens with a backlog of 5: a burst of connections faster than it accepts them
// overflowed it and cost each one more a second's SYN retry.
constexpr int kListenBacklog = 1024;

bool IsLoopback(std::string_view addr) {
    return addr.rfind("127.", 0) == 0 || addr == "::1" || addr.rfind("::ffff:127.", 0) == 0;
}

std::string ErrorJson(const std::string& message) {
    return engine::DumpCompact(engine::Json{{"error", message}});
}

// Paths arrive percent-decoded, so a request can carry any byte into its log line: a terminal
// escape, a NUL, or (through HandleGame) a line break that would let the rest of the path
// pose as a line of its own. Control bytes are written as \xNN.
std::string LoggablePath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

struct GameServer::Impl {
    ServerConfig config;
    EnvelopeKeys keys;
    ServerClock clock;
    RouteTable routes = GameRoutes();
    ReplayGuard replays{config.timestampWindowSeconds};
    ConnectionPool pool;
    WriteQueue writes{config.databasePath, pool.WriterLock()};
    std::unique_ptr<httplib::Server> http;
    int port = 0;
    int listenSocket = -1;
    std::atomic<bool> serving{false};
    std::atomic<bool> stopRequested{false};
    std::mutex logMutex;
    std::function<void(const std::string&)> logSink;

    explicit Impl(ServerConfig c)
        : config(std::move(c)), keys{config.signKey, config.aesKey}, pool(config.databasePath, config.threads) {
        auto db = pool.Acquire();
        ApplySchema(*db);
    }

    void Log(const std::string& line) {
        std::lock_guard lock(logMutex);
        if (logSink) {
            logSink(line);
        } else {
            // One write a line: the unbuffered stream writes each insertion on its own.
            std::string text;
            text.reserve(line.size() + 1);
            text.append(line).push_back('\n');
            std::cerr.write(text.data(), static_cast<std::streamsize>(text.size()));
        }
    }

    void LogRequest(const char* method, const std::string& path, int64_t userId, int code, int status,
                    std::chrono::steady_clock::time_point start) {
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        char timing[32];
        std::snprintf(timing, sizeof timing, "%.2fms", ms);
        std::string user = userId > 0 ? std::to_string(userId) : "-";
        Log(std::string(method) + " " + LoggablePath(path) + " user=" + user + " code=" + std::to_string(code) +
            " status=" + std::to_string(status) + " " + timing);
    }

    // Path relative to the prefix, or nullopt when it lies outside it.
    std::optional<std::string> Relative(const std::string& path) const {
        const auto& prefix = config.pathPrefix;
        if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0 || path[prefix.size()] != '/') {
            return std::nullopt;
        }
        return path.substr(prefix.size());
    }

    HttpReply Game(const std::string& path, std::string_view body) {
        auto start = std::chrono::steady_clock::now();
        int64_t userId = 0;
        auto finish = [&](int status, int code, const std::string& message, const engine::Json& data) {
            LogRequest("POST", path, userId, code, status, start);
            return HttpReply{status, SealReply(code, message, data, keys)};
        };

        auto relative = Relative(path);
        const Route* route = relative ? routes.Find(*relative) : nullptr;
        if (!route) return finish(404, codes::kUnknownPath, "unknown path", nullptr);

        OpenedRequest request;
        try {
            request = OpenRequest(body, keys, clock.Now(), config.timestampWindowSeconds, &replays);
        } catch (const EnvelopeError& e) {
            return finish(e.HttpStatus(), e.Code(), e.what(), nullptr);
        }
        auto version = request.payload.find("version");
        if (version == request.payload.end() || !version->is_string() || version->get<std::string>() != "1") {
            return finish(kBadRequest, codes::kBadPayload, "payload version must be the string \"1\"", nullptr);
        }
        std::string token;
        if (auto t = request.payload.find("token"); t != request.payload.end()) {
            if (!t->is_string()) return finish(200, codes::kBadToken, "登录已失效，请重新登录", nullptr);
            token = t->get<std::string>();
        }

        try {
            engine::Json data;
            bool signedIn = true;
            // On the database's one writer, in a transaction of its own or shared with other
            // requests; the answer goes out once that transaction is committed.
            writes.Run([&](Database& db) {
                int64_t now = clock.Now();
                RouteContext ctx{db,        request.payload,  now, ServerClock::DayOf(now), nullptr,
                                 BaseUrl(), config.neighbours};
                std::optional<UserState> user, loaded;
                if (route->needsToken) {
                    if (!token.empty()) user = FindUserByToken(db, token);
                    signedIn = user.has_value();
                    if (!signedIn) return;
                    userId = user->id;
                    loaded = user;
                    ctx.user = &*user;
                }
                data = route->handler(ctx);
                if (user) SaveUserChanges(db, *user, *loaded);
            });
            if (!signedIn) return finish(200, codes::kBadToken, "登录已失效，请重新登录", nullptr);
            return finish(200, codes::kOk, "", data);
        } catch (const BusinessError& e) {
            return finish(200, e.Code(), e.what(), nullptr);
        } catch (const std::exception& e) {
            // The reason goes to the log (it names no secret: database and encoder errors
            // only); the client gets a generic answer.
            Log("internal error on " + LoggablePath(path) + ": " + e.what());
            return finish(500, codes::kInternalError, "internal error", nullptr);
        }
    }

    HttpReply Admin(const std::string& path, std::string_view body, std::string_view remoteAddr,
                    std::string_view token) {
        auto start = std::chrono::steady_clock::now();
        auto finish = [&](int status, const std::string& text) {
            LogRequest("ADMIN", path, 0, status == 200 ? 0 : status, status, start);
            return HttpReply{status, text};
        };
        if (!IsLoopback(remoteAddr)) return finish(403, ErrorJson("the admin interface answers loopback only"));
        if (!SameSecret(token, config.adminToken)) return finish(403, ErrorJson("bad admin token"));
        auto relative = Relative(path);
        if (!relative || relative->rfind("/admin/", 0) != 0) return finish(404, ErrorJson("unknown admin path"));
        engine::Json json;
        try {
            json = body.empty() ? engine::Json::object() : engine::ParseJson(body);
        } catch (const engine::JsonParseError&) {
            return finish(400, ErrorJson("body is not JSON"));
        }
        try {
            auto db = pool.Acquire();
            return finish(200, engine::DumpCompact(devserver::RunAdminCall(relative->substr(6), json, *db, clock,
                                                                           BaseUrl() + "/static/avatar.png")));
        } catch (const AdminError& e) {
            return finish(e.HttpStatus(), ErrorJson(e.what()));
        } catch (const std::exception& e) {
            Log("internal error on " + LoggablePath(path) + ": " + e.what());
            return finish(500, ErrorJson("internal error"));
        }
    }

    std::string BaseUrl() const { return devserver::BaseUrl(config, port); }

    // A request the listener refused before any route saw it (a request line or header it
    // could not read, a path over its limit, a body over 1 MiB, a method not served): its log
    // line, and an answer in the form of the path it was meant for.
    HttpReply RefusedBeforeRouting(const std::string& method, const std::string& path, int status) {
        std::string reason = status == 413   ? "the body is over 1 MiB"
                             : status == 414 ? "the path is too long"
                             : status == 404 ? "method not served"
                                             : "the request line or a header is malformed";
        LogRequest(method.empty() ? "-" : method.c_str(), path.empty() ? "-" : path, 0, codes::kMalformedEnvelope,
                   status, std::chrono::steady_clock::now());
        auto relative = Relative(path);
        if (method == "GET" || (relative && relative->rfind("/admin/", 0) == 0))
            return HttpReply{status, ErrorJson(reason)};
        return HttpReply{status, SealReply(codes::kMalformedEnvelope, reason, nullptr, keys)};
    }

    HttpReply Get(const std::string& path) {
        auto start = std::chrono::steady_clock::now();
        auto relative = Relative(path);
        HttpReply reply;
        if (relative == "/v1/now") {
            reply.body = engine::DumpCompact(engine::Json{{"CurrentTime", clock.Now()}});
        } else if (relative == "/static/user-agreement.html") {
            reply.body = kUserAgreementHtml;
            reply.contentType = "text/html; charset=utf-8";
        } else if (relative == "/static/privacy-policy.html") {
            reply.body = kPrivacyPolicyHtml;
            reply.contentType = "text/html; charset=utf-8";
        } else if (relative == "/static/avatar.png") {
            reply.body = AvatarPng();
            reply.contentType = "image/png";
        } else if (const std::string* picture = PictureAt(relative)) {
            reply.body = *picture;
            reply.contentType = "image/png";
        } else {
            reply.status = 404;
            reply.body = ErrorJson("not found");
        }
        LogRequest("GET", path, 0, 0, reply.status, start);
        return reply;
    }
};

GameServer::GameServer(ServerConfig config) : m_Impl(std::make_unique<Impl>(std::move(config))) {
    auto& impl = *m_Impl;
    if (impl.config.tlsCertFile.empty()) {
        impl.http = std::make_unique<httplib::Server>();
    } else {
        auto tls =
            std::make_unique<httplib::SSLServer>(impl.config.tlsCertFile.c_str(), impl.config.tlsKeyFile.c_str());
        if (!tls->is_valid()) throw ConfigError("cannot load the TLS certificate or key");
        impl.http = std::move(tls);
    }
    // SO_REUSEADDR only, where cpp-httplib sets SO_REUSEPORT: that let a second server bind
    // the port of a running one and take half of its connections.
    impl.http->set_socket_options([p = m_Impl.get()](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        p->listenSocket = sock;
    });
    // Replies are small and written in one piece; without TCP_NODELAY each one waits for the
    // peer's delayed acknowledgement.
    impl.http->set_tcp_nodelay(true);
    impl.http->set_keep_alive_max_count(1000);
    // Requests are a few hundred bytes; a body this large is not a client of ours.
    impl.http->set_payload_max_length(1 << 20);
    // A connection holds its thread while it is open, so a client that stalls costs one
    // thread for at most a read timeout, and there are threads for many such clients: the
    // database's pool, not the listener's, bounds how many requests run at once. Our clients
    // send each request in one piece, so two seconds without a byte is a client gone quiet.
    impl.http->set_read_timeout(kReadTimeoutSeconds, 0);
    impl.http->set_write_timeout(kReadTimeoutSeconds, 0);
    auto connections = static_cast<size_t>(impl.config.connections);
    impl.http->new_task_queue = [connections] { return new ConnectionWorkers(connections); };
    auto send = [](httplib::Response& res, HttpReply reply) {
        res.status = reply.status;
        res.set_content(std::move(reply.body), reply.contentType.c_str());
    };
    Impl* p = m_Impl.get();
    impl.http->Post(".*", [p, send](const httplib::Request& req, httplib::Response& res) {
        auto relative = p->Relative(req.path);
        if (relative && relative->rfind("/admin/", 0) == 0) {
            send(res, p->Admin(req.path, req.body, req.remote_addr, req.get_header_value("X-Admin-Token")));
        } else {
            send(res, p->Game(req.path, req.body));
        }
    });
    // Every answer of ours has a body: an empty one at an error status is the listener's own.
    impl.http->set_error_handler(
        httplib::Server::HandlerWithResponse([p, send](const httplib::Request& req, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            send(res, p->RefusedBeforeRouting(req.method, req.path, res.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
    impl.http->Get(".*",
                   [p, send](const httplib::Request& req, httplib::Response& res) { send(res, p->Get(req.path)); });
}

GameServer::~GameServer() {
    Stop();
}

int GameServer::Bind() {
    auto& impl = *m_Impl;
    if (impl.config.port == 0) {
        impl.port = impl.http->bind_to_any_port(impl.config.listenAddress);
    } else {
        impl.port = impl.http->bind_to_port(impl.config.listenAddress, impl.config.port) ? impl.config.port : -1;
    }
    if (impl.port <= 0) {
        throw ConfigError("cannot listen on " + impl.config.listenAddress + ":" + std::to_string(impl.config.port));
    }
    // Listening again on a listening socket only changes its backlog.
    if (impl.listenSocket >= 0) ::listen(impl.listenSocket, kListenBacklog);
    return impl.port;
}

void GameServer::Serve() {
    auto& impl = *m_Impl;
    impl.serving = true;
    if (!impl.stopRequested) impl.http->listen_after_bind();
    impl.serving = false;
}

void GameServer::Stop() {
    if (!m_Impl || !m_Impl->http) return;
    auto& impl = *m_Impl;
    impl.stopRequested = true;
    // NOTE: cpp-httplib's stop() does nothing until its loop runs; a stop that arrives while
    // Serve is starting waits for the loop, or it would be lost and Serve would never return.
    while (impl.serving && !impl.http->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    impl.http->stop();
}

std::string GameServer::BaseUrl() const {
    return m_Impl->BaseUrl();
}

ServerClock& GameServer::Clock() {
    return m_Impl->clock;
}

const ServerConfig& GameServer::Config() const {
    return m_Impl->config;
}

void GameServer::SetLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(m_Impl->logMutex);
    m_Impl->logSink = std::move(sink);
}

HttpReply GameServer::HandleGame(const std::string& path, std::string_view body) {
    return m_Impl->Game(path, body);
}

HttpReply GameServer::HandleAdmin(const std::string& path, std::string_view body, std::string_view remoteAddr,
                                  std::string_view adminToken) {
    return m_Impl->Admin(path, body, remoteAddr, adminToken);
}

HttpReply GameServer::HandleGet(const std::string& path) {
    return m_Impl->Get(path);
}

}  // namespace devserver
