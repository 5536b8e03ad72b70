// The headless (or offscreen) client against the reference server, booted into the game scene,
// with what the tests of a feature page need: the player's state on the server, label texts,
// and offscreen pictures of one page alone. Main thread of the test.
#pragma once

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "client/framework/UIManager.h"
#include "client/framework/Utility.h"
#include "client/game/LocalStorage.h"
#include "client/server/ServerManager.h"
#include "engine/automation/AutomationHooks.h"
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

    template <class T>
    T Await(engine::Task<T> task) {
        EXPECT_TRUE(StepUntil([&] { return task.IsCompleted(); }));
        return task.Result();
    }

    // Syncs the client's copy of the server clock, as the game does at every start.
    void SyncClock() { ASSERT_TRUE(Await(ServerManager::Initialize())); }

    // The next game day: the server clock jumps to the next midnight and the client syncs.
    void NextDay() {
        Admin("/rollover", engine::Json::object());
        SyncClock();
    }

    // Steps until no request is on its way, then `frames` more for what the answers start.
    void SettleRequests(int frames) {
        auto* hooks = App().Services().Find<engine::AutomationHooks>();
        ASSERT_TRUE(StepUntil([&] { return !hooks->requestsInFlight || hooks->requestsInFlight() == 0; }));
        Ok({{"cmd", "frames"}, {"n", frames}});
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

    // Hides the game scene and every page but those named, so that a picture shows those pages
    // alone and does not change when the home screen does.
    void HideAllBut(std::initializer_list<std::string_view> pageNames) {
        for (const auto& root : App().Scenes().ActiveScene().RootObjects()) root->SetActive(false);
        if (engine::GameObject* uiRoot = UIManager::Instance()->UIRoot()) {
            for (const auto& canvas : uiRoot->Children()) {
                for (const auto& page : canvas->Children()) {
                    if (std::find(pageNames.begin(), pageNames.end(), page->Name()) == pageNames.end()) {
                        page->SetActive(false);
                    }
                }
            }
        }
    }
    void HideAllBut(std::string_view pageName) { HideAllBut({pageName}); }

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
