// The page of the desktop's visible test ad ("Ads/UITestAd"), opened by DesktopTestAdsBridge
// with [placement, BridgeAdType, seconds, end callback]. It covers the screen, counts the
// seconds down in real time and calls back once: watched when the count ran out, not watched
// when the player closed it first. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "client/ads/AdTypes.h"
#include "client/framework/UIBasePage.h"

namespace engine {
class Button;
class ComponentRegistry;
class Text;
}  // namespace engine

class UITestAdPage : public UIBasePage {
public:
    std::shared_ptr<engine::Text> titleText;
    std::shared_ptr<engine::Text> countdownText;
    std::shared_ptr<engine::Button> closeButton;

    int SecondsLeft() const;

    void OnCreate(const UIArgs& objects) override;
    void OnClose() override;

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
    void Update() override;

private:
    void End(bool watched);
    void ShowCountdown();

    std::string m_Placement;
    BridgeAdType m_Type = BridgeAdType::RewardedVideo;
    int m_Seconds = 0;
    double m_OpenedAt = 0;
    std::function<void(bool)> m_OnEnd;
};
