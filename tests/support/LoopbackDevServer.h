// The reference server on an ephemeral loopback port with a fresh database, serving from a
// thread of its own, for tests that talk to it as a client does. Made and destroyed on the
// test's thread. Destroy the clients that talk to it first: their kept-alive connections must
// close before it stops. Its temporary folder, which a test may use for its own files too, is
// removed when it is destroyed.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "devserver/GameServer.h"
#include "devserver/ServerConfig.h"
#include "engine/json/Json.h"

namespace devserver::test {

class LoopbackDevServer {
public:
    // The folder is made in the system's temporary folder, named `folderPrefix` and a random key.
    explicit LoopbackDevServer(const std::string& folderPrefix);
    ~LoopbackDevServer();
    LoopbackDevServer(const LoopbackDevServer&) = delete;
    LoopbackDevServer& operator=(const LoopbackDevServer&) = delete;

    const std::filesystem::path& Folder() const { return m_Dir; }
    const ServerConfig& Config() const { return m_Config; }
    GameServer& Server() { return *m_Server; }
    std::string BaseUrl() const { return m_Server->BaseUrl(); }

    // An admin call that must succeed (the state a test needs, set on the server); its answer.
    engine::Json Admin(const std::string& path, std::string_view body);

private:
    std::filesystem::path m_Dir;
    ServerConfig m_Config;
    std::unique_ptr<GameServer> m_Server;
    std::thread m_Serving;
};

}  // namespace devserver::test
