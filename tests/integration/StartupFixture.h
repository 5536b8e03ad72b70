// The reference server on an ephemeral loopback port with a fresh database, and the headless
// client built by ClientHost against it in process, driven through the automation driver the
// way a player would. A restart keeps the client's data folder, like a second start of the
// game on the same install.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "client/startup/ClientHost.h"
#include "devserver/ServerClock.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/automation/AutomationHooks.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Services.h"
#include "engine/json/Json.h"
#include "tests/support/LoopbackDevServer.h"

namespace startup_test {

class StartupFixture : public ::testing::Test {
protected:
    std::string BaseUrl() const { return m_DevServer.BaseUrl(); }

    // Writes the deployment settings; the URLs may be bent to make a service unreachable.
    void WriteSettings(const std::string& serverUrl, const std::string& timeUrl) {
        engine::Json settings = {{"SERVER_URL", serverUrl},
                                 {"SERVER_TIME_URL", timeUrl},
                                 {"SIGN_KEY", m_DevServer.Config().signKey},
                                 {"AES_KEY", m_DevServer.Config().aesKey}};
        std::ofstream(SettingsFile()) << engine::DumpIndented(settings);
    }

    // A new client on the same data folder (a first start when nothing is there yet).
    // ORCHARD_TEST_SCREEN=WIDTHxHEIGHT replaces the reference size (scripts/gallery).
    void StartClient(ClientMode mode = ClientMode::Headless, int screenWidth = 720, int screenHeight = 1280) {
        if (!std::filesystem::exists(SettingsFile())) WriteSettings(BaseUrl(), BaseUrl() + "/v1/now");
        const char* screen = std::getenv("ORCHARD_TEST_SCREEN");
        if (screen && screenWidth == 720 && screenHeight == 1280) {
            std::sscanf(screen, "%dx%d", &screenWidth, &screenHeight);
        }
        StopClient();
        ClientHostOptions options;
        options.mode = mode;
        options.settingsFile = SettingsFile();
        options.dataFolder = DataDir();
        options.assetsFolder = std::filesystem::path(ORCHARD_SOURCE_DIR) / "assets";
        options.screenWidth = screenWidth;
        options.screenHeight = screenHeight;
        m_Host = std::make_unique<ClientHost>(options);
    }

    // Lets the requests still on their way be answered, then stops the client. A reply that
    // arrives while the client is being torn down would resume its task with no application
    // left, and the test would fail on that task's exception rather than on what it checks.
    void StopClient() {
        if (!m_Host) return;
        if (auto* hooks = App().Services().Find<engine::AutomationHooks>(); hooks && hooks->requestsInFlight) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (hooks->requestsInFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
                Do({{"cmd", "frames"}, {"n", 1}});
            }
        }
        m_Host.reset();
    }

    void TearDown() override { StopClient(); }

    std::filesystem::path SettingsFile() const { return m_DevServer.Folder() / "client-settings.json"; }
    std::filesystem::path DataDir() const { return m_DevServer.Folder() / "client"; }
    engine::Application& App() { return m_Host->App(); }

    engine::Json Do(engine::Json request) {
        request["id"] = ++m_NextId;
        return m_Host->Driver().Execute(request);
    }
    // A command that must succeed; its answer.
    engine::Json Ok(engine::Json request) {
        engine::Json answer = Do(request);
        EXPECT_TRUE(answer.value("ok", false)) << engine::DumpCompact(request) << " -> " << engine::DumpCompact(answer);
        return answer;
    }

    long long Frame() { return App().Frame().frameCount; }
    std::string ActiveScene() { return App().Scenes().ActiveScene().Name(); }

    // Steps single frames (paced by the driver while requests are in flight) until `done`
    // holds, for at most `seconds` of wall-clock time. File loads run on real time while
    // the manual clock races, so waits for content are bounded by the wall clock.
    template <class Done>
    bool StepUntil(Done done, double seconds = 30.0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Ok({{"cmd", "frames"}, {"n", 1}});
        }
        return true;
    }

    // The automation path of an object: its names from the root, with the index among
    // same-named siblings where there are several (the rows of a list).
    static std::string PathOf(const engine::GameObject& object) {
        std::string path;
        for (const engine::GameObject* o = &object; o; o = o->Parent()) {
            std::string step = o->Name();
            if (const engine::GameObject* parent = o->Parent()) {
                int same = 0, index = 0;
                for (const auto& child : parent->Children()) {
                    if (child->Name() != o->Name()) continue;
                    if (child.get() == o) index = same;
                    ++same;
                }
                if (same > 1) step += "[" + std::to_string(index) + "]";
            }
            path = path.empty() ? step : step + "/" + path;
        }
        return path;
    }

    bool Exists(const std::string& path) {
        engine::Json answer = Do({{"cmd", "find"}, {"path", path}});
        return answer.value("ok", false) && answer["objects"][0].value("active", false);
    }

    // An admin call that must succeed (the state a test needs, set on the server).
    engine::Json Admin(const std::string& path, const engine::Json& body) {
        return m_DevServer.Admin(path, engine::DumpCompact(body));
    }

    bool Toasted(const std::string& text) {
        const engine::Json answer = Ok({{"cmd", "toasts"}});
        for (const auto& toast : answer["toasts"]) {
            if (toast.value("text", std::string()) == text) return true;
        }
        return false;
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Declared before the client, so that the client's kept-alive connections close before
    // the server stops. The client's settings and data folder live in its temporary folder.
    devserver::test::LoopbackDevServer m_DevServer{"orchard-startup-"};
    std::unique_ptr<ClientHost> m_Host;
    int m_NextId = 0;
};

}  // namespace startup_test
