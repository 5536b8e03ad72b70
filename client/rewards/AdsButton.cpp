/*
 * Turns a click into at most one ad, and that ad's close into a reward. Awake wires the button to
 * OnClick, which picks a placement and type, registers through OnAdEnable and then shows the ad;
 * the bridge's reports come back through OnStateChanged, which ends in OnAdDisable. m_Listenner is
 * the one registration a button holds, while m_adRewarded and m_realTimeSinceStartup carry what
 * the open ad has reported so far. The water button's turn count is shared across the Application,
 * not kept per button.
 */
#include "client/rewards/AdsButton.h"

#include <fmt/format.h>

#include <ctime>

#include "client/ads/AdPlacements.h"
#include "client/ads/AdsHelper.h"
#include "client/ads/Bridge.h"
#include "client/ads/EventAnalysisUtil.h"
#include "client/ads/EventArgsRecords.h"
#include "client/ads/EventKeys.h"
#include "client/framework/ApplicationState.h"
#include "client/framework/UIReactiveExtensions.h"
#include "client/framework/UIToastPopup.h"
#include "client/game/LocalStorage.h"
#include "client/server/ServerManager.h"
#include "client/server/SyncTime.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/log/Debug.h"
#include "engine/ui/Button.h"

namespace {

struct AdsButtonState {
    // Starting at 1 gives the water button two turns for the first ad before one for the second: 1
    // % 3 and 2 % 3 are not 0, 3 % 3 is.
    int VRCount = 1;
};

struct LocalDate {
    int year, month, day;
    bool operator==(const LocalDate&) const = default;
};

// Splits a Unix time into a calendar day in the device's time zone. std::tm counts years from 1900
// and months from 0, so tm_year 124 and tm_mon 0 become 2024 and 1.
LocalDate LocalDateOf(std::int64_t unixSeconds) {
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&time, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void TraceClick(const char* key, const char* label) {
    EventAnalysisUtil::TraceVEvent(key, EventObject(CommonAdArgs(label)), EventPlatform::All);
}

}  // namespace

int& AdsButton::VRCount() {
    return ApplicationState<AdsButtonState>().VRCount;
}

void AdsButton::Awake() {
    if (!m_Button) {
        if (auto* own = GetGameObject().GetComponent<engine::Button>())
            m_Button = own->SharedFromThis<engine::Button>();
    }
    if (!m_Button) {
        engine::Debug::LogWarning("AdsButton on \"" + GetGameObject().Name() + "\" has no button");
        return;
    }
    // Held weakly, so the click handler stored with the button does not keep this component alive
    // after its page has gone.
    std::weak_ptr<AdsButton> weak = SharedFromThis<AdsButton>();
    UIReactiveExtensions::AddButtonClickListenner(
        *m_Button,
        [weak] {
            if (auto self = weak.lock()) self->OnClick();
        },
        *this, kClickGuardSeconds);
}

void AdsButton::OnDestroy() {
    OnAdDisable();
    engine::Behaviour::OnDestroy();
}

void AdsButton::OnClick() {
    auto self = SharedFromThis<AdsButton>();  // a handler may close the page that holds the button
    adPlacement = AdPlacements::kUnifiedRv;
    // The click is traced before any check, so refused clicks are counted as well; types without a
    // case send no event.
    switch (fucType) {
        case FunctionType::TREASURE:
            TraceClick(EventKeys::CUS_AD_CLICK_RV_TREASURE, "ad_treasure");
            break;
        case FunctionType::TURNTABLE:
            TraceClick(EventKeys::CUS_AD_CLICK_RV_TURNTABLE, "ad_turntable");
            break;
        case FunctionType::WATER:
            TraceClick(EventKeys::CUS_AD_CLICK_RV_WATER, "ad_water");
            break;
        default:
            break;
    }
    // Asked ahead of the limit check, so the hook runs even on a click that the limit then stops;
    // an unset hook allows the ad.
    const bool allowed = !ShouldShowAd || ShouldShowAd();
    if (LocalStorage::IsRVLimitReach()) {
        // The click is used up even when the check has just lifted the limit.
        CheckRVLimitNeededUnlock();
        UIToastPopup::Show("广告正在加载...");
        return;
    }
    if (!allowed) return;

    auto* bridge = Bridge::Instance();
    if (bridge == nullptr) return;
    const bool firstReady = bridge->IsAdReady(adPlacement, firstAdType);
    const bool secondReady = bridge->IsAdReady(adFailPlacement, secondAdType);
    std::string placement;
    BridgeAdType type = BridgeAdType::Unknown;
    if (fucType != FunctionType::WATER) {
        if (firstReady) {
            placement = adPlacement, type = firstAdType;
        } else if (secondReady) {
            placement = adFailPlacement, type = secondAdType;
        } else {
            UIToastPopup::Show("视频广告正在加载...");
        }
    } else if (VRCount() % 3 != 0) {
        // Two turns in three prefer the first ad. Falling back to the second leaves the count
        // alone, so from 1, a fallback followed by two first ads is what brings it to 3.
        if (firstReady) {
            placement = adPlacement, type = firstAdType;
            ++VRCount();
        } else if (secondReady) {
            placement = adFailPlacement, type = secondAdType;
        } else {
            UIToastPopup::Show("广告正在加载...");
        }
    } else {
        // On the third turn the first ad is not considered even if it is ready: the count stays at
        // 3 until the second ad is picked, then 4 starts the next round.
        if (secondReady) {
            placement = adFailPlacement, type = secondAdType;
            ++VRCount();
        } else {
            UIToastPopup::Show("广告正在加载...");
        }
    }
    // Unknown means nothing was ready. Registration comes before ShowAd, so that the Opened
    // report, which starts the timing, finds a listener.
    if (type != BridgeAdType::Unknown) {
        OnAdEnable(placement, type);
        // An interstitial that the pacing rule refuses never reports; its registration must
        // not outlive the click, or it would keep receiving that placement's later reports.
        if (type == BridgeAdType::Interstitial && !AdsHelper::Instance()->ShouldShowInterAd()) {
            OnAdDisable();
        } else {
            AdsHelper::Instance()->ShowAd(placement, type);
        }
    }
    bridge->LoadAd(adPlacement, firstAdType);
    bridge->LoadAd(adFailPlacement, secondAdType);
}

void AdsButton::OnAdEnable(const std::string& placement, BridgeAdType adType) {
    auto* bridge = Bridge::Instance();
    if (bridge == nullptr) return;
    // Dropping the earlier registration first keeps to one per button; a leftover one could
    // deliver another placement's reports here too.
    if (m_Listenner) bridge->UnRegisterAdState(m_Listenner);
    std::weak_ptr<AdsButton> weak = SharedFromThis<AdsButton>();
    m_Listenner = bridge->RegesterAdState(placement, adType, [weak](const AdsStateMessage& message) {
        if (auto self = weak.lock()) self->OnStateChanged(message);
    });
}

void AdsButton::OnAdDisable() {
    // Cleared even without a registration, so that one ad's reward report cannot count for the
    // next; OnStateChanged therefore calls this only after its reward test.
    m_adRewarded = false;
    if (!m_Listenner) return;
    if (auto* bridge = Bridge::Instance()) bridge->UnRegisterAdState(m_Listenner);
    m_Listenner.reset();
}

void AdsButton::OnStateChanged(const AdsStateMessage& message) {
    auto self = SharedFromThis<AdsButton>();
    switch (message.adState) {
        case BridgeAdState::Opened:
            m_realTimeSinceStartup = engine::Time::RealtimeSinceStartup();
            break;
        case BridgeAdState::Rewarded:
            m_adRewarded = true;
            break;
        case BridgeAdState::Closed: {
            if (ShouldShowInterAd) ShouldShowInterAd();
            const double watched = engine::Time::RealtimeSinceStartup() - m_realTimeSinceStartup;
            // Opened at 100.0 s and closed at 108.0 gives 8 s, too short for a rewarded video
            // unless Rewarded came first; closed at 110.0 it pays by time alone. Other ad types
            // pass without a test.
            if (message.adType != BridgeAdType::RewardedVideo || watched >= kRewardSeconds || m_adRewarded) {
                ServerManager::LookRV().Forget();
                // Called through a copy, so the hook may replace or clear OnAdRewarded while it
                // runs.
                if (auto hook = OnAdRewarded) hook();
            }
            OnAdDisable();
            break;
        }
        default:
            break;
    }
}

// Compares calendar days, not elapsed time: a limit set at 23:50 is lifted at 00:10, twenty
// minutes later, while one set at 00:10 still holds at 23:50. Server time is preferred; the device
// clock stands in when there is none.
void AdsButton::CheckRVLimitNeededUnlock() {
    const std::int64_t limitStart = LocalStorage::RVLimitStartTime();
    auto* serverTime = ServerManager::ServerTime();
    const std::int64_t now =
        serverTime ? serverTime->NowStamp() : static_cast<std::int64_t>(engine::Time::DeviceUnixSeconds());
    const LocalDate limitDay = LocalDateOf(limitStart);
    const LocalDate today = LocalDateOf(now);
    engine::Debug::Log(fmt::format("video limit since {}-{:02}-{:02}, today {}-{:02}-{:02}, same day: {}",
                                   limitDay.year, limitDay.month, limitDay.day, today.year, today.month, today.day,
                                   limitDay == today));
    if (!(limitDay == today)) LocalStorage::SetIsRVLimitReach(false);
}

void AdsButton::RegisterType(engine::ComponentRegistry& registry) {
    // Guarded because this enum is not the component's own and may be registered already.
    if (!registry.FindEnum(typeid(BridgeAdType))) {
        registry.RegisterEnum<BridgeAdType>("BridgeAdType", {{"Banner", BridgeAdType::Banner},
                                                             {"Interstitial", BridgeAdType::Interstitial},
                                                             {"RewardedVideo", BridgeAdType::RewardedVideo},
                                                             {"Native", BridgeAdType::Native},
                                                             {"Offerwall", BridgeAdType::Offerwall},
                                                             {"Button", BridgeAdType::Button},
                                                             {"Unknown", BridgeAdType::Unknown}});
    }
    registry.RegisterEnum<FunctionType>("AdsButton.FunctionType", {{"NONE", FunctionType::NONE},
                                                                   {"WATER", FunctionType::WATER},
                                                                   {"KETTLE", FunctionType::KETTLE},
                                                                   {"DOUBLEFRUIT", FunctionType::DOUBLEFRUIT},
                                                                   {"TURNTABLE", FunctionType::TURNTABLE},
                                                                   {"TREASURE", FunctionType::TREASURE},
                                                                   {"TREEAGE", FunctionType::TREEAGE}});
    registry.Register<AdsButton>("AdsButton")
        .Field("firstAdType", &AdsButton::firstAdType)
        .Field("secondAdType", &AdsButton::secondAdType)
        .Field("adPlacement", &AdsButton::adPlacement)
        .Field("adFailPlacement", &AdsButton::adFailPlacement)
        .Field("fucType", &AdsButton::fucType)
        .Field("m_Button", &AdsButton::m_Button);
}
