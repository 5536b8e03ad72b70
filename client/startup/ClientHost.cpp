/*
 * Turns a ClientHostOptions into a running engine Application, or throws before a half-built one
 * can be used. The constructor checks the paths, creates the Application with a clock chosen by
 * mode, then ProvideServices fills it in dependency order and creates the automation driver last.
 * Known failures leave as ClientHostError, after the Application has been torn down. Once built,
 * Boot hands control to the boot scene, and a frame callback keeps copying new toasts to the
 * automation hooks.
 */
#include "client/startup/ClientHost.h"

#include "client/framework/FrameworkComponentTypes.h"
#include "client/framework/ToastHistory.h"
#include "client/game/GameComponentTypes.h"
#include "client/native/channel/Common.h"
#include "client/rewards/RewardsComponentTypes.h"
#include "client/server/GameConsts.h"
#include "client/startup/FeatureComponentTypes.h"
#include "client/startup/StartupComponentTypes.h"
#include "engine/anim/AnimComponentTypes.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ContentLoader.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SdlAudioMixer.h"
#include "engine/audio/SilentAudioMixer.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/automation/AutomationHooks.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Services.h"
#include "engine/log/Debug.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/DeviceIdentity.h"
#include "engine/platform/SystemShell.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/StoredSettings.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiComponentTypes.h"

namespace {

// Window mode runs on real time, paced to 60 frames a second. The other two modes advance a manual
// clock by 1/60 s per frame, so 120 frames are two seconds of game time however long they took to
// compute.
engine::ApplicationOptions ApplicationOptionsFor(const ClientHostOptions& options) {
    engine::ApplicationOptions app;
    app.wallClock = options.wallClock;
    if (options.mode == ClientMode::Window) {
        app.clockMode = engine::ClockMode::Real;
        app.paceFrames = true;
        app.targetFrameRate = 60;
    } else {
        // Repeatable runs: every frame is one fixed step, whatever the machine does.
        app.clockMode = engine::ClockMode::Manual;
        app.manualStep = 1.0 / 60.0;
    }
    return app;
}

engine::RenderMode RenderModeFor(ClientMode mode) {
    switch (mode) {
        case ClientMode::Window:
            return engine::RenderMode::Windowed;
        case ClientMode::Offscreen:
            return engine::RenderMode::Offscreen;
        case ClientMode::Headless:
            return engine::RenderMode::Headless;
    }
    // Reached only when the value is none of the enumerators; the switch has no default, so a
    // compiler can warn when a new mode is not handled.
    return engine::RenderMode::Headless;
}

// Rejects only an empty path, for example with "no data folder was given"; whether the path exists
// is left to the later steps.
void Require(const std::filesystem::path& path, const char* what) {
    if (path.empty()) throw ClientHostError(std::string("no ") + what + " was given");
}

}  // namespace

std::filesystem::path ClientHost::DefaultDataFolder() {
    return engine::DataFolder::DefaultPath("orchard");
}

ClientHost::ClientHost(ClientHostOptions options) : m_Options(std::move(options)) {
    Require(m_Options.settingsFile, "deployment settings file");
    Require(m_Options.dataFolder, "data folder");
    Require(m_Options.assetsFolder, "assets folder");
    // Both subfolders are handed to the asset loader in ProvideServices, so a wrong assets folder
    // is reported here by name, before an Application exists.
    for (const char* sub : {"addressable", "resources"}) {
        if (!std::filesystem::is_directory(m_Options.assetsFolder / sub)) {
            throw ClientHostError("the assets folder " + m_Options.assetsFolder.string() + " has no " + sub +
                                  " folder");
        }
    }
    m_App = std::make_unique<engine::Application>(ApplicationOptionsFor(m_Options));
    // The destructor does not run when a constructor throws, so each handler drops the Application
    // itself. The driver is created by the last statement of ProvideServices, so m_Driver is still
    // null here. Settings and data folder errors are rethrown as ClientHostError with their
    // message kept; anything else passes through unchanged.
    try {
        ProvideServices();
    } catch (const GameConstsError& e) {
        m_App.reset();
        throw ClientHostError(e.what());
    } catch (const engine::DataFolderError& e) {
        m_App.reset();
        throw ClientHostError(e.what());
    } catch (...) {
        m_App.reset();
        throw;
    }
}

ClientHost::~ClientHost() {
    // The driver was constructed with a reference to the Application, so it has to go first.
    m_Driver.reset();
    m_App.reset();
}

void ClientHost::ProvideServices() {
    engine::Application& app = *m_App;
    auto& services = app.Services();

    GameConsts consts = GameConsts::LoadFile(m_Options.settingsFile);
    // Copied out now because the next statement moves consts away, while the HTTP client options
    // below still need the path.
    const std::string caFile = consts.CA_FILE;
    GameConsts::Install(std::move(consts));

    engine::DataFolder folder(m_Options.dataFolder);
    services.Provide(std::make_shared<engine::StoredSettings>(folder));
    services.Provide(std::make_shared<engine::DeviceIdentity>(folder));
    services.Provide(std::make_shared<engine::SystemShell>());
    services.Provide(std::make_shared<Common>(Common::Platform::Desktop));
    // The log writer and the other folder users find the folder through this service.
    services.Provide(std::make_shared<engine::DataFolder>(folder));

    engine::HttpClientOptions http;
    http.caFile = caFile;
    engine::HttpClient::Install(app, http);

    engine::AssetLoader::Install(
        app, engine::AssetLoaderOptions{m_Options.assetsFolder / "addressable", m_Options.assetsFolder / "resources"});
    // Types are registered before the scene files are installed and long before Boot loads a
    // scene. The engine's types go in first, then the game's; the start-up types must follow the
    // rewards types.
    auto& registry = engine::ComponentRegistry::Install(app);
    engine::RegisterUiComponentTypes(registry);
    engine::RegisterAnimComponentTypes(registry);
    RegisterFrameworkComponentTypes(registry);
    RegisterGameComponentTypes(registry);
    RegisterRewardsComponentTypes(registry);
    RegisterStartupComponentTypes(registry);
    RegisterFeatureComponentTypes(registry);
    engine::InstallSceneFiles(app);

    engine::UISystemOptions ui;
    ui.renderer = engine::RendererOptions{RenderModeFor(m_Options.mode),
                                          m_Options.screenWidth,
                                          m_Options.screenHeight,
                                          "快乐果园",
                                          {0.42f, 0.75f, 0.23f, 1.0f}};
    engine::UISystem::Install(app, ui);
    engine::TweenManager::Install(app);
    engine::AnimationSystem::Install(app);

    // Stays null unless a real device is opened, which takes Window mode, the sound option and a
    // successful SdlAudioMixer. A device failure is only logged, because the game can run without
    // sound.
    std::shared_ptr<engine::AudioMixer> mixer;
    if (m_Options.mode == ClientMode::Window && m_Options.sound) {
        try {
            mixer = std::make_shared<engine::SdlAudioMixer>();
        } catch (const std::exception& e) {
            engine::Debug::LogWarning(std::string("no sound device, the game plays silently: ") + e.what());
        }
    }
    // Covers all three silent cases: another mode, sound switched off, or a device that failed. A
    // mixer is therefore installed in every run.
    if (!mixer) mixer = std::make_shared<engine::SilentAudioMixer>();
    engine::AudioMixer::Install(app, mixer);

    auto hooks = std::make_shared<engine::AutomationHooks>();
    engine::Application* appPointer = &app;
    // The client is looked up at each call instead of being captured, so the count is 0 when no
    // HttpClient is registered.
    hooks->requestsInFlight = [appPointer]() -> std::size_t {
        auto* client = appPointer->Services().Find<engine::HttpClient>();
        return client ? client->InFlight() : 0;
    };
    services.Provide(hooks);
    // Toasts are recorded by the game's own history; the driver reads the hooks' record.
    app.AddFrameCallback(
        engine::FramePhase::Render, [this] { MirrorToastsForAutomation(); }, -1000);
    m_Driver = std::make_unique<engine::AutomationDriver>(app);
}

// m_ToastsMirrored is both the number already copied and the next index to copy. With 2 mirrored
// and 5 records, a call copies indices 2, 3 and 4 and leaves it at 5; with nothing new the loop
// does not run.
void ClientHost::MirrorToastsForAutomation() {
    auto* hooks = m_App->Services().Find<engine::AutomationHooks>();
    // Returning here leaves the counter alone, so no record is counted as copied without having
    // been passed on.
    if (!hooks) return;
    const auto& records = ToastHistory::Current().Records();
    for (; m_ToastsMirrored < records.size(); ++m_ToastsMirrored) hooks->RecordToast(records[m_ToastsMirrored].text);
}

void ClientHost::Boot() {
    // StartEmpty in the boot scene takes over from here and loads the start scene.
    m_App->Scenes().LoadScene(kBootScene);
}
