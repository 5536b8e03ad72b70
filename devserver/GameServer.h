// The reference game server: the time service, the static pages, the game API behind the
// request envelope, and the admin interface, over HTTP (HTTPS when a certificate is set) on
// cpp-httplib's thread pool. Each game request runs in one SQLite transaction on a pooled
// connection, so concurrent requests are safe. Start with Bind() then Serve() (blocking);
// Stop() may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "devserver/ServerConfig.h"

namespace devserver {

class ServerClock;

struct HttpReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

class GameServer {
public:
    // Opens the database and applies the schema. Throws ConfigError or DatabaseError.
    explicit GameServer(ServerConfig config);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds the listening socket and returns the port; connections queue from then on.
    int Bind();
    void Serve();
    void Stop();
    std::string BaseUrl() const;

    ServerClock& Clock();
    const ServerConfig& Config() const;

    // One line per request: method, path, user, code, status and time taken. Never a key,
    // a token or a payload. Defaults to standard error.
    void SetLogSink(std::function<void(const std::string&)> sink);

    // The handlers behind the HTTP routes, callable directly.
    HttpReply HandleGame(const std::string& path, std::string_view body);
    HttpReply HandleAdmin(const std::string& path, std::string_view body, std::string_view remoteAddr,
                          std::string_view adminToken);
    HttpReply HandleGet(const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace devserver
