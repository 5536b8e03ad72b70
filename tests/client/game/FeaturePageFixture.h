// The headless (or offscreen) client against the reference server, booted into the game scene,
// with what the tests of a feature page need: the player's state on the server, label texts,
// and offscreen pictures of one page alone. Main thread of the test.
#pragma once

#include <filesystem>
#include <string>

#include "client/framework/UIManager.h"
#include "client/framework/Utility.h"
#include "client/game/LocalStorage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/integration/StartupFixture.h"
#include "tests/support/ScreenshotCompare.h"

namespace startup_test {

class FeaturePageFixture : public StartupFixture {
protected:
    void Start(ClientMode mode = ClientMode::Headless) {
        StartClient(mode);
        LocalStorage::IsPrivacyAgree().SetValue(true);
        m_Host->Boot();
        ASSERT_TRUE(StepUntil([&] { return ActiveScene() == "GameScene"; }));
        device = Utility::GetDeviceId();
    }

    std::string Text(const std::string& path) { return Ok({{"cmd", "text"}, {"path", path}})["text"]; }
    bool Interactable(const std::string& path) {
        return Ok({{"cmd", "find"}, {"path", path}})["objects"][0].value("interactable", false);
    }
    engine::Json Player() { return Admin("/user", {{"device_id", device}}); }
    void SetPlayer(const engine::Json& fields) { Admin("/user/set", {{"device_id", device}, {"fields", fields}}); }
    void SetDaily(const std::string& name, int value) {
        Admin("/user/daily", {{"device_id", device}, {"name", name}, {"value", value}});
    }

    // Hides the game scene and every page but `pageName`, so that a picture shows that page
    // alone and does not change when the home screen does.
    void HideAllBut(const std::string& pageName) {
        for (const auto& root : App().Scenes().ActiveScene().RootObjects()) root->SetActive(false);
        if (engine::GameObject* uiRoot = UIManager::Instance()->UIRoot()) {
            for (const auto& canvas : uiRoot->Children()) {
                for (const auto& page : canvas->Children()) {
                    if (page->Name() != pageName) page->SetActive(false);
                }
            }
        }
    }

    // Writes the last frame and compares it with the reference `folder`/`name`.png.
    void ExpectMatchesReference(const std::string& folder, const std::string& name) {
        Ok({{"cmd", "frames"}, {"n", 1}});
        engine::test::ExpectMatchesReference(std::filesystem::path(ORCHARD_SOURCE_DIR) / folder / (name + ".png"),
                                             [&](const std::string& path) {
                                                 Ok({{"cmd", "screenshot"}, {"file", path}});
                                             });
    }

    std::string device;
};

}  // namespace startup_test
