// The home screen against the reference server: a client that has agreed to the terms,
// booted through the loading page into "GameScene", with helpers that read the home page's
// objects and the player's record on the server. Main thread of the test only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "client/framework/Utility.h"
#include "client/game/LocalProperty.h"
#include "client/game/LocalStorage.h"
#include "client/game/home/GameUIView.h"
#include "client/game/home/UniformDraw.h"
#include "tests/integration/StartupFixture.h"

namespace startup_test {

class HomeFixture : public StartupFixture {
protected:
    static constexpr const char* kHome = "//GameUIView";

    // Starts the client and waits for the home page to have run its start.
    void EnterHome(ClientMode mode = ClientMode::Headless, int width = 720, int height = 1280) {
        StartClient(mode, width, height);
        if (drawSeed) UniformDraw::Seed(*drawSeed);
        LocalStorage::IsPrivacyAgree().SetValue(true);
        m_Host->Boot();
        ASSERT_TRUE(StepUntil([&] { return ActiveScene() == "GameScene" && GameUIView::Find() != nullptr; }));
        Ok({{"cmd", "frames"}, {"n", 5}});
        device = Utility::GetDeviceId();
    }

    static std::string Home(const std::string& path) { return std::string(kHome) + "/" + path; }
    static std::string Common(const std::string& path) { return Home("CommonUI/" + path); }

    std::string Text(const std::string& path) { return Ok({{"cmd", "text"}, {"path", path}})["text"]; }
    void Click(const std::string& path) { Ok({{"cmd", "click"}, {"path", path}}); }
    // A press and release on the middle of the object, whether or not anything takes it.
    engine::Json TapOn(const std::string& path) {
        const engine::Json rect = Ok({{"cmd", "find"}, {"path", path}})["objects"][0]["rect"];
        return Ok({{"cmd", "tap"},
                   {"x", rect["x"].get<double>() + rect["w"].get<double>() / 2},
                   {"y", rect["y"].get<double>() + rect["h"].get<double>() / 2}});
    }
    void Frames(int n) { Ok({{"cmd", "frames"}, {"n", n}}); }
    void Advance(double seconds) { Ok({{"cmd", "advance"}, {"seconds", seconds}}); }

    engine::Json Player() { return Admin("/user", {{"device_id", device}}); }
    void SetPlayer(const engine::Json& fields) { Admin("/user/set", {{"device_id", device}, {"fields", fields}}); }

    // The client started again on the same install, as a player reopening the game.
    void Restart(ClientMode mode = ClientMode::Headless, int width = 720, int height = 1280) {
        StartClient(mode, width, height);
        if (drawSeed) UniformDraw::Seed(*drawSeed);
        m_Host->Boot();
        ASSERT_TRUE(StepUntil([&] { return ActiveScene() == "GameScene" && GameUIView::Find() != nullptr; }));
        Frames(5);
    }

    std::string device;
    // When set, each client's water drops are drawn from this seed, so that they repeat.
    std::optional<std::uint32_t> drawSeed;
};

}  // namespace startup_test
