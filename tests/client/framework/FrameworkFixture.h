// An application like the game's for framework and popup tests: the manual clock, the UI
// system (headless, or offscreen for screenshots), the component registry with the engine's,
// the framework's and the common popups' types, and an asset loader whose built-in resources
// are the shipped ones. The addressable root is the shipped one, or a scratch folder that a
// test fills with its own page templates.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "client/framework/FrameworkComponentTypes.h"
#include "client/framework/UIBasePage.h"
#include "client/framework/UIManager.h"
#include "client/rewards/RewardsComponentTypes.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiComponentTypes.h"
#include "tests/support/FrameWait.h"
#include "tests/support/TempFolder.h"

namespace client_test {

namespace fs = std::filesystem;

inline fs::path ShippedAssets() {
    return fs::path(ORCHARD_SOURCE_DIR) / "assets";
}

// A page that counts its hooks.
class ProbePage : public UIBasePage {
public:
    int created = 0;
    int paused = 0;
    int resumed = 0;
    int closed = 0;
    UIArgs lastArgs;

    void OnCreate(const UIArgs& objects) override {
        UIBasePage::OnCreate(objects);
        ++created;
        lastArgs = objects;
    }
    void OnPause() override { ++paused; }
    void OnResume() override {
        UIBasePage::OnResume();
        ++resumed;
    }
    void OnClose() override { ++closed; }
};

// Another page type, for opens that ask for the wrong one.
class OtherPage : public UIBasePage {};

class FrameworkFixture : public ::testing::Test {
protected:
    explicit FrameworkFixture(bool shippedContent = false, engine::RenderMode mode = engine::RenderMode::Headless) {
        engine::UISystemOptions options;
        options.renderer = engine::RendererOptions{mode, 720, 1280};
        engine::UISystem::Install(app, options);
        registry = &engine::ComponentRegistry::Install(app);
        engine::RegisterUiComponentTypes(*registry);
        RegisterFrameworkComponentTypes(*registry);
        RegisterRewardsComponentTypes(*registry);
        registry->Register<ProbePage>("ProbePage").Base<UIBasePage>();
        registry->Register<OtherPage>("OtherPage").Base<UIBasePage>();
        fs::path addressable = shippedContent ? ShippedAssets() / "addressable" : scratch.Path();
        engine::AssetLoader::Install(app, engine::AssetLoaderOptions{addressable, ShippedAssets() / "resources"});
    }

    // Writes a page template at a page path ("Redeem/RedeemPage") of the scratch root.
    void WritePage(const std::string& pagePath, const std::string& document) {
        fs::path file = scratch.Path() / "Assets/Orchard" / (pagePath + ".prefab");
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << document;
    }
    // A full-screen page with one component of `type` and the given extra fields.
    void WriteProbePage(const std::string& pagePath, const std::string& fields = "",
                        const std::string& type = "ProbePage") {
        std::string name = UIManager::GetUIName(pagePath);
        WritePage(
            pagePath,
            R"({"name": ")" + name +
                R"(", "transform": {"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                "components": [{"$type": ")" +
                type + "\"" + (fields.empty() ? "" : ", " + fields) + "}]}");
    }

    template <class T>
    T Await(const engine::Task<T>& task, double seconds = 20.0) {
        return engine::test::AwaitResult(app, task, seconds);
    }
    template <class T = ProbePage>
    std::shared_ptr<T> Open(const std::string& path, UIArgs args = {}) {
        return Await(UIManager::Require().OpenUIAsync<T>(path, nullptr, std::move(args)));
    }

    UIManager& Manager() { return UIManager::Require(); }
    std::size_t OpenCount(const std::string& name) {
        auto it = Manager().Pages().find(name);
        return it == Manager().Pages().end() ? 0 : it->second.size();
    }
    engine::GameObject& CanvasObject(E_UILayer layer) { return Manager().GetCanvas(layer)->GetGameObject(); }

    // Presses in one frame and releases in the next, at a screen point (y down).
    void Tap(engine::Vec2 screen) {
        auto& input = engine::UISystem::Current()->Input();
        input.Inject(engine::PointerEvent::Mouse(engine::PointerEvent::Kind::MouseDown, screen));
        app.RunFrames(1);
        input.Inject(engine::PointerEvent::Mouse(engine::PointerEvent::Kind::MouseUp, screen));
        app.RunFrames(1);
    }

    engine::testing::TempFolder scratch;
    engine::Application app;
    engine::ComponentRegistry* registry = nullptr;
};

}  // namespace client_test
