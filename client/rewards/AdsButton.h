// The component beside every button that offers a video for a reward. A click (at most one a
// second) picks a ready ad: the rewarded video of "ad_unifiedrv", or the interstitial of
// adFailPlacement when the video is not ready (and, for the water button, every third ad),
// listens to that ad's reports and calls OnAdRewarded when it closes under the reward rule: an
// interstitial always, a rewarded video after its reward report or 10 s of real time. While the
// server says the daily video limit is reached, a click only checks for a new day. Main thread
// only; the registration with the ads bridge ends with the ad's close or the component.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "client/ads/AdTypes.h"
#include "engine/core/Behaviour.h"

namespace engine {
class Button;
class ComponentRegistry;
}  // namespace engine

struct AdMessageListenner;

class AdsButton : public engine::Behaviour {
public:
    enum class FunctionType {
        NONE = 0,
        WATER = 1,
        KETTLE = 2,
        DOUBLEFRUIT = 3,
        TURNTABLE = 4,
        TREASURE = 5,
        TREEAGE = 6
    };

    static constexpr float kClickGuardSeconds = 1.0f;
    static constexpr double kRewardSeconds = 10.0;

    std::function<void()> OnAdRewarded;
    std::function<void()> OnNotReady;  // kept for owners that set it; the button never calls it
    std::function<bool()> ShouldShowAd;
    std::function<bool()> ShouldShowInterAd;
    BridgeAdType firstAdType = BridgeAdType::RewardedVideo;
    BridgeAdType secondAdType = BridgeAdType::Interstitial;
    std::string adPlacement;
    std::string adFailPlacement = "ad_Interstitial";
    FunctionType fucType = FunctionType::NONE;
    std::shared_ptr<engine::Button> m_Button;

    // Every third water-button ad is the interstitial; per Application, starting at 1.
    static int& VRCount();

    void OnClick();
    void OnAdEnable(const std::string& placement, BridgeAdType adType);
    void OnAdDisable();
    void OnStateChanged(const AdsStateMessage& message);
    static void CheckRVLimitNeededUnlock();

    bool HasRegistration() const { return m_Listenner != nullptr; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<AdMessageListenner> m_Listenner;
    bool m_adRewarded = false;
    double m_realTimeSinceStartup = 0;
};
