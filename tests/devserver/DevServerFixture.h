// A reference server on a fresh database in a temporary folder, with helpers that speak the
// envelope as a client does and call the admin interface.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "devserver/Envelope.h"
#include "devserver/GameServer.h"
#include "devserver/ServerClock.h"
#include "devserver/ServerConfig.h"
#include "engine/json/Json.h"

namespace devserver::test {

struct GameReply {
    int status = 0;
    int code = -1;
    std::string message;
    engine::Json data;  // decrypted; null unless code 0
};

inline GameReply DecodeReply(const HttpReply& http, const EnvelopeKeys& keys) {
    GameReply reply;
    reply.status = http.status;
    auto envelope = engine::ParseJson(http.body);
    reply.code = envelope.at("code").get<int>();
    reply.message = envelope.at("message").get<std::string>();
    const auto& data = envelope.at("data").get_ref<const std::string&>();
    if (reply.code == 0 && !data.empty()) reply.data = engine::ParseJson(DecryptText(data, keys.aesKey));
    return reply;
}

class DevServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Dir = std::filesystem::temp_directory_path() / ("devserver-test-" + RandomKey());
        std::filesystem::create_directories(m_Dir);
        m_Config = FreshServerConfig();
        m_Config.databasePath = (m_Dir / "db.sqlite").string();
        m_Config.threads = 4;
        m_Server = std::make_unique<GameServer>(m_Config);
        m_Server->SetLogSink([this](const std::string& line) { m_Log += line + "\n"; });
        // Noon in the game's time zone, so a test has the whole day ahead of it.
        m_Server->Clock().SetNow(ServerClock::DayStart(ServerClock::DayOf(m_Server->Clock().Now())) + 12 * 3600);
    }

    void TearDown() override {
        m_Server.reset();
        std::filesystem::remove_all(m_Dir);
    }

    EnvelopeKeys Keys() const { return {m_Config.signKey, m_Config.aesKey}; }

    // Posts `record` members plus "version" and "token" as the client builds its payload.
    GameReply Call(const std::string& path, engine::Json record = engine::Json::object(),
                   const std::string& token = "") {
        record["version"] = "1";
        if (!token.empty()) record["token"] = token;
        return Raw(path, SealRequest(record, m_Server->Clock().Now(), Keys()));
    }

    GameReply Raw(const std::string& path, const std::string& body) {
        return DecodeReply(m_Server->HandleGame(m_Config.pathPrefix + path, body), Keys());
    }

    // The body built for the server clock's current second, sent again when that second
    // ended while the request was handled: a case at the window's edge depends on which second
    // the server saw, and a loaded machine can cross one between the two.
    GameReply RawWithinOneSecond(const std::string& path, const std::function<std::string(int64_t now)>& body) {
        for (;;) {
            int64_t now = m_Server->Clock().Now();
            GameReply reply = Raw(path, body(now));
            if (m_Server->Clock().Now() == now) return reply;
        }
    }

    std::string Login(const std::string& device) {
        auto reply = Call("/api/user/login", {{"device_id", device}});
        EXPECT_EQ(reply.code, 0) << reply.message;
        return reply.data.value("token", "");
    }

    engine::Json Admin(const std::string& path, const engine::Json& body = engine::Json::object()) {
        auto http = m_Server->HandleAdmin(m_Config.pathPrefix + "/admin" + path, engine::DumpCompact(body), "127.0.0.1",
                                          m_Config.adminToken);
        EXPECT_EQ(http.status, 200) << http.body;
        return engine::ParseJson(http.body);
    }

    // The HTTP status of an admin call that may be refused.
    int AdminStatus(const std::string& path, const engine::Json& body) {
        return m_Server
            ->HandleAdmin(m_Config.pathPrefix + "/admin" + path, engine::DumpCompact(body), "127.0.0.1",
                          m_Config.adminToken)
            .status;
    }

    engine::Json State(const std::string& device) { return Admin("/user", {{"device_id", device}}); }

    void SetFields(const std::string& device, const engine::Json& fields) {
        Admin("/user/set", {{"device_id", device}, {"fields", fields}});
    }

    std::filesystem::path m_Dir;
    ServerConfig m_Config;
    std::unique_ptr<GameServer> m_Server;
    std::string m_Log;
};

}  // namespace devserver::test
