// The desktop's visible test ad: every interstitial and rewarded video opens the page
// "Ads/UITestAd" over everything, which counts down a number of seconds of real time and can
// be closed early, so that a person playing sees where an ad runs and can try the rewarded
// video rules by closing early. A video watched to its end reports its reward; one closed
// early reports only its close. Everything else is the in-process back-end's. Main thread only;
// a page that cannot open closes its ad at once, without a reward.
#pragma once

#include <string>

#include "client/ads/DefaultAdsBridge.h"
#include "engine/async/Task.h"

class DesktopTestAdsBridge : public DefaultAdsBridge {
public:
    static constexpr const char* kPagePath = "Ads/UITestAd";

    explicit DesktopTestAdsBridge(int seconds) : m_Seconds(seconds) {}

    int Seconds() const { return m_Seconds; }

protected:
    void ShowRewardedVideo(const std::string& placement, const std::optional<AdSettings>& settings) override;
    void ShowInterstitial(const std::string& placement, const std::optional<AdSettings>& settings) override;

private:
    engine::Task<> ShowTestAd(std::string placement, BridgeAdType type);
    void Finish(const std::string& placement, BridgeAdType type, bool watched);

    int m_Seconds;
};
