// The collect-phone page against the reference server: the client booted to the game scene,
// the page opened by its path (as the home screen does), and the helpers that move the
// player to the next game day and read the page.
#pragma once

#include <string>

#include "client/framework/UIManager.h"
#include "client/framework/Utility.h"
#include "client/game/LocalStorage.h"
#include "client/game/getphone/GetPhoneView.h"
#include "client/server/ServerManager.h"
#include "engine/automation/AutomationHooks.h"
#include "tests/integration/StartupFixture.h"

namespace getphone_test {

inline constexpr const char* kPage = "//GetPhoneView/";
inline constexpr const char* kSign = "//GetPhoneView/contentUI/content1/";
inline constexpr const char* kLottery = "//GetPhoneView/contentUI/content2/";
inline constexpr const char* kPackets = "//GetPhoneView/contentUI/content3/";

class GetPhoneFixture : public startup_test::StartupFixture {
protected:
    void Boot(ClientMode mode = ClientMode::Headless) {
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

    // The next game day: the server clock jumps to the next midnight and the client's copy
    // of it syncs again, as it does at every start.
    void NextDay() {
        Admin("/rollover", engine::Json::object());
        ASSERT_TRUE(Await(ServerManager::Initialize()));
    }

    GetPhoneView* Page() { return GetPhoneView::FindOpen(); }

    void OpenPage() {
        UIManager::Require().OpenUIAsyncForget(GetPhoneView::kPagePath);
        ASSERT_TRUE(StepUntil([&] { return Page() && Page()->Loaded(); }));
        SettleRequests();  // the slots' pictures
    }

    void ClosePage() {
        Ok({{"cmd", "click"}, {"path", std::string(kPage) + "closeButton"}});
        Ok({{"cmd", "frames"}, {"n", 5}});
    }

    void SettleRequests() {
        auto* hooks = App().Services().Find<engine::AutomationHooks>();
        ASSERT_TRUE(StepUntil([&] { return !hooks->requestsInFlight || hooks->requestsInFlight() == 0; }));
        Ok({{"cmd", "frames"}, {"n", 10}});
    }

    bool Interactable(const std::string& path) {
        return Ok({{"cmd", "find"}, {"path", path}})["objects"][0].value("interactable", false);
    }

    std::string Text(const std::string& path) { return Ok({{"cmd", "text"}, {"path", path}})["text"]; }

    engine::Json Player() { return Admin("/user", {{"device_id", device}}); }

    void SetPlayer(const engine::Json& fields) { Admin("/user/set", {{"device_id", device}, {"fields", fields}}); }

    std::string device;
};

}  // namespace getphone_test
