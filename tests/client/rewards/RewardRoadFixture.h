// The reward road's test stand: the shipped popups on the framework fixture, stored settings,
// the silent mixer, a scripted ads back-end, and a logged-in session with the reference server
// on loopback (paid ads ask it for the daily video count).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/ads/AdsBaseBridge.h"
#include "client/ads/AdsConfig.h"
#include "client/ads/AdsHelper.h"
#include "client/ads/Bridge.h"
#include "client/framework/ToastHistory.h"
#include "client/game/AudioManager.h"
#include "client/game/LocalStorage.h"
#include "client/game/RedeemController.h"
#include "client/native/channel/Common.h"
#include "client/rewards/AdsButton.h"
#include "client/rewards/UIItemPopup.h"
#include "client/rewards/UIRewardPopup.h"
#include "client/server/GameConsts.h"
#include "client/server/ServerManager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SilentAudioMixer.h"
#include "engine/core/Time.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/DeviceIdentity.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/StoredSettings.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/client/framework/FrameworkFixture.h"
#include "tests/support/LoopbackDevServer.h"

namespace client_test {

// A back-end whose readiness the test sets; it records every show and completes each one at
// once, like the in-process bridge.
class ScriptedAdsBridge : public AdsBaseBridge {
public:
    bool rewardedReady = true;
    bool interstitialReady = true;
    bool nativeReady = false;
    bool rewardVideos = true;  // false: a rewarded video closes without its reward report
    std::vector<std::string> shows;

    bool IsInitialized() const override { return true; }

protected:
    void LoadRewardedVideo(const std::string&, const std::optional<AdSettings>&) override {}
    bool IsRewardedVideoReady(const std::string&) override { return rewardedReady; }
    void ShowRewardedVideo(const std::string& placement, const std::optional<AdSettings>&) override {
        shows.push_back(placement);
        Report(placement, BridgeAdType::RewardedVideo, BridgeAdState::Opened);
        Report(placement, BridgeAdType::RewardedVideo, BridgeAdState::Shown);
        if (rewardVideos) Report(placement, BridgeAdType::RewardedVideo, BridgeAdState::Rewarded);
        Report(placement, BridgeAdType::RewardedVideo, BridgeAdState::Closed);
    }
    void LoadInterstitial(const std::string&, const std::optional<AdSettings>&) override {}
    bool IsInterstitialReady(const std::string&) override { return interstitialReady; }
    void ShowInterstitial(const std::string& placement, const std::optional<AdSettings>&) override {
        shows.push_back(placement);
        Report(placement, BridgeAdType::Interstitial, BridgeAdState::Opened);
        Report(placement, BridgeAdType::Interstitial, BridgeAdState::Shown);
        Report(placement, BridgeAdType::Interstitial, BridgeAdState::Closed);
    }
    void ShowBanner(const std::string&, const std::optional<AdSettings>&) override {}
    void RemoveBanner(const std::string&) override {}
    void LoadNative(const std::string&, const std::optional<AdSettings>&) override {}
    bool IsNativeReady(const std::string&) override { return nativeReady; }
    void ShowNative(const std::string& placement, const std::optional<AdSettings>&) override {
        shows.push_back(placement);
    }
    void RemoveNative(const std::string&) override {}

private:
    void Report(const std::string& placement, BridgeAdType type, BridgeAdState state) {
        EnqueueAdState(AdsStateMessage(type, state, placement, 0, ""));
    }
};

// Made before the application and destroyed after it, so that the client's kept-alive
// connections close before the server stops.
struct LoopbackServerFirst {
    devserver::test::LoopbackDevServer server{"orchard-rewards-"};
};

class RewardRoadFixture : public LoopbackServerFirst, public FrameworkFixture {
protected:
    explicit RewardRoadFixture(engine::RenderMode mode = engine::RenderMode::Headless) : FrameworkFixture(true, mode) {
        engine::DataFolder folder(data.Path());
        app.Services().Provide(std::make_shared<engine::StoredSettings>(folder));
        app.Services().Provide(std::make_shared<engine::DeviceIdentity>(folder));
        app.Services().Provide(std::make_shared<Common>(Common::Platform::Desktop));
        engine::HttpClient::Install(app);
        // The ad button asks the server for the player's video count after each paid ad.
        GameConsts consts;
        consts.SERVER_URL = server.BaseUrl();
        consts.SERVER_TIME_URL = server.BaseUrl() + "/v1/now";
        consts.SIGN_KEY = server.Config().signKey;
        consts.AES_KEY = server.Config().aesKey;
        GameConsts::Install(consts);
        EXPECT_TRUE(Await(ServerManager::Initialize()));
        EXPECT_TRUE(Await(ServerManager::LoginAsync()));
        Await(Manager().PreloadUI({"Redeem/UIItemPopup", "Redeem/UIRewardPopup", "Common/UIToastPopup"}));
        engine::AudioMixer::Install(app, std::make_shared<engine::SilentAudioMixer>());
        engine::TweenManager::Install(app);
        Bridge::Instance()->SetAdsBridge(bridge);
        AdsHelper::Instance();
    }

    // The video-count requests that paid ads start must finish while the game still runs.
    ~RewardRoadFixture() override {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (engine::HttpClient::Current().InFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            app.RunFrames(1);
        }
    }

    // A button with an AdsButton beside it, on the popup canvas.
    std::shared_ptr<AdsButton> MakeAdsButton(AdsButton::FunctionType type) {
        auto object = engine::GameObject::Create("AdsButtonProbe");
        object->AddComponent<engine::Button>();
        auto button = object->AddComponent<AdsButton>();
        button->fucType = type;
        button->OnAdRewarded = [this] { ++rewards; };
        buttons.push_back(object);
        return button;
    }

    // The toasts since the last call.
    std::vector<std::string> Toasts() {
        auto texts = ToastHistory::Current().Texts();
        std::vector<std::string> fresh(texts.begin() + static_cast<std::ptrdiff_t>(m_SeenToasts), texts.end());
        m_SeenToasts = texts.size();
        return fresh;
    }
    // Frames until `seconds` of game time have passed (the step is 1/60 s).
    void RunSeconds(double seconds) { app.RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

    void Click(AdsButton& button) {
        button.OnClick();
        app.RunFrames(2);
    }

    void TapObject(engine::GameObject& object) {
        Tap(object.GetComponent<engine::RectTransform>()->ScreenRect().Center());
    }
    template <class T>
    std::shared_ptr<T> Find(const std::string& name) {
        auto* page = Manager().FindUI(name);
        return page ? page->template SharedFromThis<T>() : nullptr;
    }

    engine::testing::TempFolder data;
    std::shared_ptr<ScriptedAdsBridge> bridge = std::make_shared<ScriptedAdsBridge>();
    std::vector<std::shared_ptr<engine::GameObject>> buttons;
    int rewards = 0;
    std::size_t m_SeenToasts = 0;
};

}  // namespace client_test
