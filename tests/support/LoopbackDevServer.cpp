/*
 * Starts the reference server in a fresh temporary folder and serves it from a background thread
 * until destruction. Admin calls skip the network and run the handler directly on the calling
 * thread.
 */
#include "tests/support/LoopbackDevServer.h"

#include <gtest/gtest.h>

#include <system_error>

namespace devserver::test {

LoopbackDevServer::LoopbackDevServer(const std::string& folderPrefix) {
    m_Dir = std::filesystem::temp_directory_path() / (folderPrefix + RandomKey());
    std::filesystem::create_directories(m_Dir);
    m_Config = FreshServerConfig();
    m_Config.port = 0;
    m_Config.databasePath = (m_Dir / "db.sqlite").string();
    m_Config.threads = 4;
    m_Server = std::make_unique<GameServer>(m_Config);
    m_Server->SetLogSink([](const std::string&) {});
    // Bound before the thread starts, so the port is known and connections queue from here on.
    m_Server->Bind();
    m_Serving = std::thread([server = m_Server.get()] { server->Serve(); });
}

// The order matters: Stop ends Serve, the join waits for the thread that uses the server through a
// raw pointer, and only then do the server and the folder with its database go.
LoopbackDevServer::~LoopbackDevServer() {
    m_Server->Stop();
    m_Serving.join();
    m_Server.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_Dir, ignored);
}

engine::Json LoopbackDevServer::Admin(const std::string& path, std::string_view body) {
    auto reply = m_Server->HandleAdmin(m_Config.pathPrefix + "/admin" + path, body, "127.0.0.1", m_Config.adminToken);
    EXPECT_EQ(reply.status, 200) << reply.body;
    return engine::ParseJson(reply.body);
}

}  // namespace devserver::test
