// The in-process ads back-end: every interstitial and rewarded video is ready and completes
// at once with its reward, native ads never become ready, and each report is queued as it
// happens, so listeners see it at the next frame. Main thread only.
#pragma once

#include "client/ads/AdsBaseBridge.h"

class DefaultAdsBridge : public AdsBaseBridge {
public:
    bool IsInitialized() const override { return true; }

protected:
    void LoadRewardedVideo(const std::string& placement, const std::optional<AdSettings>& settings) override;
    bool IsRewardedVideoReady(const std::string&) override { return true; }
    void ShowRewardedVideo(const std::string& placement, const std::optional<AdSettings>& settings) override;
    void LoadInterstitial(const std::string& placement, const std::optional<AdSettings>& settings) override;
    bool IsInterstitialReady(const std::string&) override { return true; }
    void ShowInterstitial(const std::string& placement, const std::optional<AdSettings>& settings) override;
    void ShowBanner(const std::string& placement, const std::optional<AdSettings>& settings) override;
    void RemoveBanner(const std::string& placement) override;
    void LoadNative(const std::string& placement, const std::optional<AdSettings>& settings) override;
    bool IsNativeReady(const std::string&) override { return false; }
    void ShowNative(const std::string& placement, const std::optional<AdSettings>& settings) override;
    void RemoveNative(const std::string& placement) override;

    void Report(const std::string& placement, BridgeAdType type, BridgeAdState state);
};
