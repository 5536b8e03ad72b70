// The partner pages' test stand: the headless (or offscreen) client against the reference
// server on loopback, booted to the game scene, with helpers to open a partner page the way
// the game does and to seed the player's partners, cash and WeChat binding on the server.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/framework/UIManager.h"
#include "client/framework/Utility.h"
#include "client/game/LocalStorage.h"
#include "client/rewards/sharemoney/SharePages.h"
#include "client/rewards/sharemoney/ShareView.h"
#include "tests/integration/StartupFixture.h"
#include "tests/support/ScreenshotCompare.h"

namespace partner_test {

class PartnerFixture : public startup_test::StartupFixture {
protected:
    // Starts and boots the client; `beforeBoot` runs once the player's account exists on
    // the server (a first login), so that seeded state is what the client loads.
    void Boot(ClientMode mode = ClientMode::Headless) {
        StartClient(mode);
        LocalStorage::IsPrivacyAgree().SetValue(true);
        m_Host->Boot();
        ASSERT_TRUE(StepUntil([&] { return ActiveScene() == "GameScene"; }));
        device = Utility::GetDeviceId();
    }

    // Binds the player's account to WeChat on the server, then starts the client again so
    // that its login reads the binding (as a player who bound on another start).
    void BindWechatAndRestart(ClientMode mode = ClientMode::Headless) {
        Admin("/user/set", {{"device_id", device}, {"fields", {{"account_type", 2}, {"nick_name", "果园小王"}}}});
        Boot(mode);
        ASSERT_TRUE(LocalStorage::IsBindWX());
    }

    void SeedPartner(int level, const std::string& name, int energy = 0) {
        Admin("/partner/seed",
              {{"device_id", device}, {"level", level}, {"nick_name", name}, {"cooperation_energy", energy}});
    }
    void SetFields(const engine::Json& fields) { Admin("/user/set", {{"device_id", device}, {"fields", fields}}); }
    engine::Json Player() { return Admin("/user", {{"device_id", device}}); }

    // Opens the partner home and waits until it has loaded its info.
    ShareView* OpenPartnerHome() {
        UIManager::Require().OpenUIAsyncForget(SharePages::kShareView);
        EXPECT_TRUE(StepUntil([&] { return Home() != nullptr && Home()->Loaded(); }));
        Settle();
        return Home();
    }
    ShareView* Home() { return dynamic_cast<ShareView*>(UIManager::Instance()->FindUI("UIView")); }

    bool PageOpen(const std::string& name) { return UIManager::Instance()->FindUI(name) != nullptr; }
    std::string TextAt(const std::string& path) { return Ok({{"cmd", "text"}, {"path", path}})["text"]; }
    void Click(const std::string& path) {
        Ok({{"cmd", "click"}, {"path", path}});
        Settle();
    }
    // Lets opening animations, pictures and replies arrive.
    void Settle(int frames = 40) { Ok({{"cmd", "frames"}, {"n", frames}}); }
    bool WaitFor(const std::string& path) {
        return StepUntil([&] { return Exists(path); });
    }

    void ExpectMatchesReference(const std::string& name) {
        engine::test::ExpectMatchesReference(
            std::filesystem::path(ORCHARD_SOURCE_DIR) / "tests/client/rewards/sharemoney/references" / (name + ".png"),
            [&](const std::string& path) {
                Ok({{"cmd", "screenshot"}, {"file", path}});
            });
    }

    std::string device;
};

}  // namespace partner_test
