/*
 * Connects the game's ad requests with the reports that come back. Requests go out through Bridge,
 * interstitials only after the pacing check. Reports arrive through the listener registered in the
 * constructor, and OnAdMessage acts on them: Shown stamps the times that the pacing check reads
 * later, Opened mutes the audio and Closed restores it. The registration is tried only once, so
 * Bridge has to exist before the helper is made.
 */
#include "client/ads/AdsHelper.h"

#include <fmt/format.h>

#include "client/ads/AdPlacements.h"
#include "client/ads/AdsConfig.h"
#include "client/ads/Bridge.h"
#include "client/ads/EventAnalysisUtil.h"
#include "client/ads/EventArgsRecords.h"
#include "client/ads/EventKeys.h"
#include "client/game/AudioManager.h"
#include "engine/async/Awaitables.h"
#include "engine/core/Time.h"
#include "engine/log/Debug.h"

namespace {

// Narrowed to float to match the stored show times it is compared with.
float RealSecondsNow() {
    return static_cast<float>(engine::Time::RealtimeSinceStartup());
}

bool IsFullScreen(BridgeAdType type) {
    return type == BridgeAdType::Interstitial || type == BridgeAdType::RewardedVideo;
}

// The event arguments are built from the placement alone; the ad kind shows only in the choice of
// key.
void TraceAll(const char* key, const AdsStateMessage& message) {
    EventAnalysisUtil::TraceVEvent(key, EventObject(CommonAdArgs(message.placement)), EventPlatform::All);
}

}  // namespace

AdsHelper::AdsHelper() {
    if (auto* bridge = Bridge::Instance()) {
        // Every report of every placement: the helper holds no object, so the registration
        // lives as long as the bridge.
        m_Listenner = bridge->RegesterAdState("", BridgeAdType::Unknown, [](const AdsStateMessage& message) {
            // The helper is looked up for each report instead of being captured, so a report that
            // comes when there is no helper is ignored.
            if (auto* helper = AdsHelper::Instance()) helper->OnAdMessage(message);
        });
    }
}

// An interstitial refused by the pacing check is dropped, not postponed. Kinds other than the two
// handled here are only logged; native ads go through ShowNativeAd.
void AdsHelper::ShowAd(const std::string& placement, BridgeAdType type) {
    engine::Debug::Log(fmt::format("Show {} AD {}", ToString(type), placement));
    auto* bridge = Bridge::Instance();
    if (bridge == nullptr) return;
    if (type == BridgeAdType::Interstitial) {
        if (ShouldShowInterAd()) bridge->ShowAd(placement, BridgeAdType::Interstitial);
    } else if (type == BridgeAdType::RewardedVideo) {
        bridge->ShowAd(placement, BridgeAdType::RewardedVideo);
    }
}

// The public wait counts from the latest full-screen ad of either kind, the interstitial wait from
// the latest interstitial. With waits of 30 and 60, a rewarded video at 100 and an interstitial at
// 50, the answer at 120 is no (20 < 30) and at 130 yes (30 and 80). Show times start at 0, so
// before the first ad the waits count from start-up.
bool AdsHelper::ShouldShowInterAd() const {
    const auto& config = *AdsConfig::Instance();
    if (config.PublicAdCdTime == 0 && config.InterAdCdTime == 0) return true;
    const float now = RealSecondsNow();
    if (now - m_lastAdShowTime() < static_cast<float>(config.PublicAdCdTime)) return false;
    return !(now - m_lastInterAdShowTime < static_cast<float>(config.InterAdCdTime));
}

// The time marks the request, not a confirmed show: it is set even when the bridge declines.
void AdsHelper::ShowNativeAd(const std::string& placement) {
    if (auto* bridge = Bridge::Instance()) bridge->ShowAd(placement, BridgeAdType::Native);
    LastBannerAdShowTime = RealSecondsNow();
}

void AdsHelper::RemoveNativeAd(const std::string& placement) {
    if (auto* bridge = Bridge::Instance()) bridge->CloseAd(placement, BridgeAdType::Native);
    LastBannerAdShowTime = 0;
}

// Times are kept per ad kind, not per placement, and kinds other than these two leave them alone.
void AdsHelper::RecordAdShowTime(const std::string&, BridgeAdType type) {
    if (type == BridgeAdType::RewardedVideo) m_lastRvAdShowTime = RealSecondsNow();
    if (type == BridgeAdType::Interstitial) m_lastInterAdShowTime = RealSecondsNow();
}

void AdsHelper::OnAdMessage(const AdsStateMessage& message) {
    switch (message.adState) {
        case BridgeAdState::Shown:
            RecordAdShowTime(message.placement, message.adType);
            TrackAdsShowAction(message);
            break;
        case BridgeAdState::Opened:
            if (IsFullScreen(message.adType)) {
                auto* audio = AudioManager::Instance();
                // A set m_SoundVolume doubles as the mark that the game is muted. Without an audio
                // manager nothing is saved, so the later Closed has nothing to restore.
                if (audio == nullptr || m_SoundVolume) break;
                m_SoundVolume = audio->SoundVolume();
                m_MusicVolume = audio->MusicVolume();
                audio->SetSoundVolume(0);
                audio->SetMusicVolume(0);
            }
            break;
        case BridgeAdState::Clicked:
            TrackAdsClickedAction(message);
            break;
        case BridgeAdState::Closed:
            // A Closed with no saved volume changes nothing. With sound 0.8 and music 0.5 saved at
            // Opened, both go from 0 back to those values here.
            if (IsFullScreen(message.adType) && m_SoundVolume) {
                if (auto* audio = AudioManager::Instance()) {
                    audio->SetSoundVolume(*m_SoundVolume);
                    audio->SetMusicVolume(m_MusicVolume.value_or(1.0f));
                }
                // Cleared even when the audio manager is gone, so that the next Opened can save
                // and mute again.
                m_SoundVolume.reset();
                m_MusicVolume.reset();
            }
            break;
        default:
            break;
    }
}

// A view sends the general event first and then one for its kind. Kinds without a case send the
// general event alone.
void AdsHelper::TrackAdsShowAction(const AdsStateMessage& message) {
    TraceAll(EventKeys::AF_AD_VIEW, message);
    switch (message.adType) {
        case BridgeAdType::Banner:
            TraceAll(EventKeys::AF_AD_VIEW_BANNER, message);
            break;
        case BridgeAdType::Interstitial:
            TraceAll(EventKeys::AF_AD_VIEW_INT, message);
            break;
        case BridgeAdType::RewardedVideo:
            TraceAll(EventKeys::AF_AD_VIEW_RV, message);
            break;
        case BridgeAdType::Native:
            TraceAll(EventKeys::AF_AD_VIEW_NATIVE, message);
            break;
        default:
            break;
    }
}

// Clicks follow the same pattern as views, with a general event and then one for the kind.
void AdsHelper::TrackAdsClickedAction(const AdsStateMessage& message) {
    TraceAll(EventKeys::AF_AD_CLICK, message);
    switch (message.adType) {
        case BridgeAdType::Banner:
            TraceAll(EventKeys::AF_AD_CLICKS_BANNER, message);
            break;
        case BridgeAdType::Interstitial:
            TraceAll(EventKeys::AF_AD_CLICK_INT, message);
            break;
        case BridgeAdType::RewardedVideo:
            TraceAll(EventKeys::AF_AD_CLICK_RV, message);
            break;
        case BridgeAdType::Native:
            TraceAll(EventKeys::AF_AD_CLICKS_NATIVE, message);
            break;
        default:
            break;
    }
}

// Waits until a bridge exists and reports its ads initialized, then requests the rewarded video
// and, 3 seconds later, the interstitial, whether or not the first load has finished. The bridge
// is looked up again after each wait because it may have gone meanwhile. No member of the helper
// is used, so the waits do not depend on its state.
engine::Task<> AdsHelper::PreLoadAds() {
    auto initialised = engine::WaitUntil([] {
        auto* bridge = Bridge::Instance();
        return bridge != nullptr && bridge->IsAdsInitialized();
    });
    co_await initialised;
    if (auto* bridge = Bridge::Instance()) bridge->LoadAd(AdPlacements::kUnifiedRv, BridgeAdType::RewardedVideo);
    auto pause = engine::Delay(3.0);
    co_await pause;
    if (auto* bridge = Bridge::Instance()) bridge->LoadAd(AdPlacements::kInterstitial, BridgeAdType::Interstitial);
}
