/*
 * Sends ad requests down to the back-end operations by type and brings state reports back up to
 * listeners. Reports enter through EnqueueAdState, which orders rewarded-video ones under m_Lock,
 * and leave in the batch that Update takes and hands to Deliver. Deliver also closes the circle: a
 * Closed or Error report leads to a new load. Listener changes wait in two side lists, which
 * Update merges before the delivery and after it, so the main list stays fixed while handlers run.
 */
#include "client/ads/AdsBaseBridge.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

#include "engine/async/Awaitables.h"
#include "engine/async/MainThread.h"
#include "engine/core/Time.h"
#include "engine/log/Debug.h"

namespace {

// A frame's time step is a float sum; a hold that is due within a microsecond is due.
constexpr double kTimeTolerance = 1e-6;

}  // namespace

// Banners have no readiness query of their own and count as ready once the back-end is
// initialized. Kinds without a case here are never ready, so ShowAd drops them.
bool AdsBaseBridge::IsAdReady(const std::string& placement, BridgeAdType adType) {
    if (!IsInitialized()) return false;
    switch (adType) {
        case BridgeAdType::Banner:
            return IsInitialized();
        case BridgeAdType::Interstitial:
            return IsInterstitialReady(placement);
        case BridgeAdType::RewardedVideo:
            return IsRewardedVideoReady(placement);
        case BridgeAdType::Native:
            return IsNativeReady(placement);
        default:
            return false;
    }
}

// Does nothing when the ad is already loaded. Before initialization IsAdReady is false, so the
// request still reaches the back-end's load operation. Banners have no load step.
void AdsBaseBridge::LoadAds(const std::string& placement, BridgeAdType adType,
                            const std::optional<AdSettings>& settings) {
    if (IsAdReady(placement, adType)) return;
    switch (adType) {
        case BridgeAdType::Interstitial:
            LoadInterstitial(placement, settings);
            break;
        case BridgeAdType::RewardedVideo:
            LoadRewardedVideo(placement, settings);
            break;
        case BridgeAdType::Native:
            LoadNative(placement, settings);
            break;
        default:
            break;
    }
}

// The placement is taken by value because the coroutine outlives the call that started it. Only a
// weak pointer is held across the wait, so a pending reload does not keep the bridge alive.
engine::Task<> AdsBaseBridge::LoadAds(std::string placement, BridgeAdType adType, int delaySeconds) {
    std::weak_ptr<AdsBaseBridge> weak = weak_from_this();
    auto wait = engine::Delay(delaySeconds, engine::TimeKind::Scaled);
    co_await wait;
    if (auto self = weak.lock()) self->LoadAds(placement, adType, std::nullopt);
}

// A request for an ad that is not ready is logged and dropped: it is not queued for later, starts
// no load and sends listeners no report.
void AdsBaseBridge::ShowAd(const std::string& placement, BridgeAdType adType,
                           const std::optional<AdSettings>& settings) {
    const bool ready = IsAdReady(placement, adType);
    engine::Debug::Log(fmt::format("placement ready = {}", ready));
    if (!ready) return;
    switch (adType) {
        case BridgeAdType::Banner:
            ShowBanner(placement, settings);
            break;
        case BridgeAdType::Interstitial:
            ShowInterstitial(placement, settings);
            break;
        case BridgeAdType::RewardedVideo:
            ShowRewardedVideo(placement, settings);
            break;
        case BridgeAdType::Native:
            ShowNative(placement, settings);
            break;
        default:
            break;
    }
}

// Only banners and native ads can be taken down from the game's side; for other kinds the call has
// no effect.
void AdsBaseBridge::CloseAd(const std::string& placement, BridgeAdType adType) {
    if (!IsInitialized()) return;
    if (adType == BridgeAdType::Banner) RemoveBanner(placement);
    if (adType == BridgeAdType::Native) RemoveNative(placement);
}

// When the ad is ready already, the handler is called with Ready before this function returns,
// with an empty placement in the message. Later reports reach it once the next Update has merged
// the addition list. The returned pointer is the token that UnRegisterAdState needs.
std::shared_ptr<AdMessageListenner> AdsBaseBridge::RegesterAdState(const std::string& placement, BridgeAdType adType,
                                                                   Handler onAdMessage) {
    auto listener = std::make_shared<AdMessageListenner>(AdMessageListenner{adType, placement, onAdMessage});
    if (onAdMessage && IsAdReady(placement, adType))
        onAdMessage(AdsStateMessage(adType, BridgeAdState::Ready, "", 0, ""));
    m_AdditionListenners.push_back(listener);
    return listener;
}

// Removal waits for the end of the next Update, or of the one now running. A listener registered
// and unregistered between two Updates therefore still takes part in one delivery. A null token is
// ignored.
void AdsBaseBridge::UnRegisterAdState(const std::shared_ptr<AdMessageListenner>& token) {
    if (token) m_RemovalListenners.push_back(token);
}

// Keeps a reward ahead of its close. Rewarded then Closed passes straight through, with
// m_IsRewarded set and cleared again. Closed then Rewarded parks the close, and the reward then
// queues both as Rewarded, Closed. Reports of other ad kinds and states are queued as they come.
void AdsBaseBridge::EnqueueAdState(AdsStateMessage message) {
    std::lock_guard guard(m_Lock);
    const bool rewardedVideo = message.adType == BridgeAdType::RewardedVideo;
    if (rewardedVideo && message.adState == BridgeAdState::Closed) {
        if (m_IsRewarded) {
            m_AdMessageQueue.push_back(std::move(message));
            m_IsRewarded = false;
            return;
        }
        // There is one slot for a held close, so a second Closed pushes the earlier one into the
        // queue without further waiting.
        if (m_CloseState) m_AdMessageQueue.push_back(std::move(*m_CloseState));
        m_CloseState = std::move(message);
        m_CloseHeldSince.reset();
        // Game time is read on the main thread only. For a report from another thread the start
        // stays unset until the next Update fills it in.
        if (engine::MainThread::IsMainThread()) m_CloseHeldSince = engine::Time::GameTime();
        return;
    }
    if (rewardedVideo && message.adState == BridgeAdState::Rewarded) {
        if (m_CloseState) {
            m_AdMessageQueue.push_back(std::move(message));
            m_AdMessageQueue.push_back(std::move(*m_CloseState));
            m_CloseState.reset();
            m_CloseHeldSince.reset();
            return;
        }
        m_IsRewarded = true;
    }
    m_AdMessageQueue.push_back(std::move(message));
}

void AdsBaseBridge::ReleaseExpiredCloseLocked() {
    if (!m_CloseState) return;
    const double now = engine::Time::GameTime();
    if (!m_CloseHeldSince) m_CloseHeldSince = now;
    if (now - *m_CloseHeldSince + kTimeTolerance < kRewardedCloseHoldSeconds) return;
    m_AdMessageQueue.push_back(std::move(*m_CloseState));
    m_CloseState.reset();
    m_CloseHeldSince.reset();
}

void AdsBaseBridge::Update() {
    m_MainListenners.insert(m_MainListenners.end(), m_AdditionListenners.begin(), m_AdditionListenners.end());
    m_AdditionListenners.clear();

    // The batch is taken whole and delivered without the lock: a listener may show an ad, and
    // the reports that causes belong to the next frame rather than to a lock held twice.
    // Most frames have no report: they make no batch and no copy of the listeners (a deque
    // allocates even empty), so an idle bridge costs a frame no allocation.
    std::optional<std::deque<AdsStateMessage>> batch;
    {
        // Expired closes are released before the swap, so one that falls due now goes out in this
        // frame's batch.
        std::lock_guard guard(m_Lock);
        ReleaseExpiredCloseLocked();
        if (!m_AdMessageQueue.empty()) batch.emplace().swap(m_AdMessageQueue);
    }
    if (batch) {
        const auto listeners = m_MainListenners;
        for (const auto& message : *batch) Deliver(message, listeners);
    }

    // Each token removes at most one entry, and a token handed in twice finds nothing the second
    // time.
    for (auto removed = m_RemovalListenners.rbegin(); removed != m_RemovalListenners.rend(); ++removed) {
        auto found = std::find(m_MainListenners.begin(), m_MainListenners.end(), *removed);
        if (found != m_MainListenners.end()) m_MainListenners.erase(found);
    }
    m_RemovalListenners.clear();
}

// The reload comes before the handlers, so it is requested whatever they do. After Closed it
// starts at once, and LoadAds skips an ad that is ready; after Error it waits kErrorReloadSeconds,
// which keeps a failing placement from retrying every frame.
void AdsBaseBridge::Deliver(const AdsStateMessage& message,
                            const std::vector<std::shared_ptr<AdMessageListenner>>& listeners) {
    if (message.adState == BridgeAdState::Closed) LoadAds(message.placement, message.adType, std::nullopt);
    if (message.adState == BridgeAdState::Error)
        LoadAds(message.placement, message.adType, kErrorReloadSeconds).Forget();
    engine::Debug::Log(fmt::format("placement {},state {}", message.placement, ToString(message.adState)));
    for (const auto& listener : listeners) {
        if (!listener->onAdMessage || !listener->Matches(message)) continue;
        try {
            listener->onAdMessage(message);
        } catch (const std::exception& error) {
            engine::Debug::LogException(error);
        }
    }
}
