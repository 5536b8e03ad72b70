// Builds the game's Application for one way of running it: a window on the real clock, or
// offscreen or headless on a manual clock. It reads the deployment settings file, opens the
// persistent data folder, provides every engine service (stored settings, device identity,
// system shell, HTTP, assets, component registry with every type, scenes as files, display,
// tweens, animations, audio, automation), and Boot() loads the boot scene. The desktop
// program and the integration tests both stand on it. Main thread only; one host at a time,
// since its Application is the current one while it lives.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {
class Application;
class AutomationDriver;
class WallClock;
}  // namespace engine

enum class ClientMode { Window, Offscreen, Headless };

// A host that cannot be built: settings missing or invalid, no data folder, no assets.
class ClientHostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ClientHostOptions {
    ClientMode mode = ClientMode::Window;
    // The deployment settings (GameConsts); required.
    std::filesystem::path settingsFile;
    // The persistent data folder; required.
    std::filesystem::path dataFolder;
    // The folder holding "addressable" and "resources"; required.
    std::filesystem::path assetsFolder;
    // The device clock; the system clock when null.
    std::shared_ptr<engine::WallClock> wallClock;
    // Windowed runs only: open the sound device (headless and offscreen runs stay silent).
    bool sound = true;
    // The screen (or window) in pixels; a phone's shape by default.
    int screenWidth = 720;
    int screenHeight = 1280;
};

class ClientHost {
public:
    static constexpr const char* kBootScene = "Boot";

    explicit ClientHost(ClientHostOptions options);
    ~ClientHost();
    ClientHost(const ClientHost&) = delete;
    ClientHost& operator=(const ClientHost&) = delete;

    // Loads the boot scene; the game goes on from there frame by frame.
    void Boot();

    engine::Application& App() { return *m_App; }
    engine::AutomationDriver& Driver() { return *m_Driver; }
    ClientMode Mode() const { return m_Options.mode; }
    const ClientHostOptions& Options() const { return m_Options; }

    // The desktop default data folder ($XDG_DATA_HOME/orchard or ~/.local/share/orchard).
    static std::filesystem::path DefaultDataFolder();

private:
    void ProvideServices();
    void MirrorToastsForAutomation();

    ClientHostOptions m_Options;
    std::unique_ptr<engine::Application> m_App;
    std::unique_ptr<engine::AutomationDriver> m_Driver;
    std::size_t m_ToastsMirrored = 0;
};
