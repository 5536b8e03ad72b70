// What a client test stands on: a fresh data folder, an Application on a manual clock that
// moves only when the test says so, and the engine services the client reaches through it
// (stored settings, device identity, HTTP, the channel's tools module).
#pragma once

#include <chrono>
#include <memory>
#include <thread>

#include "client/native/channel/Common.h"
#include "engine/async/Task.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Services.h"
#include "engine/core/WallClock.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/DeviceIdentity.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/StoredSettings.h"
#include "tests/support/TempFolder.h"

namespace client_test {

class ClientTestEnvironment {
public:
    explicit ClientTestEnvironment(double wallClockUnixSeconds = 1700000000.0)
        : m_Folder(std::make_unique<engine::testing::TempFolder>()),
          m_Wall(std::make_shared<engine::ManualWallClock>(wallClockUnixSeconds)) {
        StartApplication();
    }

    ~ClientTestEnvironment() {
        m_App.reset();
        m_Folder.reset();
    }

    engine::Application& App() { return *m_App; }
    engine::ManualWallClock& Wall() { return *m_Wall; }
    engine::StoredSettings& Settings() { return m_App->Services().Get<engine::StoredSettings>(); }
    const std::filesystem::path& FolderPath() const { return m_Folder->Path(); }

    void AdvanceRealtime(double seconds) { m_Clock->Advance(seconds); }

    // Runs frames until the task completes; the network is real, so this waits on the wall
    // clock for at most `seconds`.
    template <class T>
    bool Await(const engine::Task<T>& task, double seconds = 10.0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        m_App->RunUntil(
            [&] {
                if (task.IsCompleted()) return true;
                std::this_thread::yield();
                return std::chrono::steady_clock::now() > deadline;
            },
            1 << 30);
        return task.IsCompleted();
    }

    // Like a restart of the game on the same install: a new Application, same data folder.
    void Restart() {
        m_App.reset();
        StartApplication();
    }

private:
    // The frame clock is a manual clock that only the test moves, so a test that spins
    // frames while the network works sees no time pass.
    void StartApplication() {
        m_Clock = std::make_shared<engine::ManualClock>();
        engine::ApplicationOptions options;
        options.clockMode = engine::ClockMode::Real;
        options.realClock = m_Clock;
        options.wallClock = m_Wall;
        m_App = std::make_unique<engine::Application>(options);
        OpenServices();
    }

    void OpenServices() {
        engine::DataFolder folder(m_Folder->Path());
        auto& services = m_App->Services();
        services.Provide(std::make_shared<engine::StoredSettings>(folder));
        services.Provide(std::make_shared<engine::DeviceIdentity>(folder));
        services.Provide(std::make_shared<Common>(Common::Platform::Desktop));
        engine::HttpClient::Install(*m_App);
    }

    std::unique_ptr<engine::testing::TempFolder> m_Folder;
    std::shared_ptr<engine::ManualWallClock> m_Wall;
    std::shared_ptr<engine::ManualClock> m_Clock;
    std::unique_ptr<engine::Application> m_App;
};

}  // namespace client_test
