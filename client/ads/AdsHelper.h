// Shows and removes the game's ads through Bridge and keeps the interstitial pacing: the real
// time (seconds since start-up) at which an interstitial and a rewarded video were last shown.
// Made by the start-up sequence after Bridge; it then listens to every ad report, so the
// pacing counts from real shows, view and click events are sent, and the game's music and
// sounds are muted while a full-screen ad is open. A plain singleton per Application; main
// thread only.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "client/ads/AdTypes.h"
#include "client/framework/CSharpSingleton.h"
#include "engine/async/Task.h"

struct AdMessageListenner;

class AdsHelper : public CSharpSingleton<AdsHelper> {
public:
    float LastBannerAdShowTime = 0;

    void ShowAd(const std::string& placement, BridgeAdType type);
    bool ShouldShowInterAd() const;
    void ShowNativeAd(const std::string& placement);
    void RemoveNativeAd(const std::string& placement);
    bool ShouldShowNativeAd() const { return true; }
    void RecordAdShowTime(const std::string& placement, BridgeAdType type);
    void OnAdMessage(const AdsStateMessage& message);
    void TrackAdsShowAction(const AdsStateMessage& message);
    void TrackAdsClickedAction(const AdsStateMessage& message);
    engine::Task<> PreLoadAds();

    float m_lastAdShowTime() const { return std::max(m_lastInterAdShowTime, m_lastRvAdShowTime); }
    float LastInterAdShowTime() const { return m_lastInterAdShowTime; }
    float LastRvAdShowTime() const { return m_lastRvAdShowTime; }

private:
    friend class CSharpSingleton<AdsHelper>;
    AdsHelper();

    float m_lastInterAdShowTime = 0;
    float m_lastRvAdShowTime = 0;
    // The volumes saved while a full-screen ad is open; unset otherwise, so that a second
    // Opened before the Closed does not save the muted values over the player's own.
    std::optional<float> m_SoundVolume;
    std::optional<float> m_MusicVolume;
    std::shared_ptr<AdMessageListenner> m_Listenner;
};
