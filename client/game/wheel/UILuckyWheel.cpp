/*
 * Runs the wheel page: it decides the reward first and then turns the wheel to a sector that shows
 * it. A free spin comes from GoldButton, another from a rewarded video on adsButton, and both meet
 * in StartWheelRotating. From there control passes through DrawReward, SelectArea and RotateWheel
 * to EndOfSpin, which pays through ApplyReward. The counts come from the server, are kept in
 * LocalStorage and are asked for again when a spin starts; dataReady says whether they can be
 * used. IsSpinning keeps a second spin out while the wheel turns.
 */
#include "client/game/wheel/UILuckyWheel.h"

#include <fmt/format.h>

#include <exception>

#include "client/ads/EventAnalysisUtil.h"
#include "client/ads/EventArgsRecords.h"
#include "client/ads/EventKeys.h"
#include "client/framework/UIManager.h"
#include "client/framework/UIReactiveExtensions.h"
#include "client/framework/UIToastPopup.h"
#include "client/game/AudioManager.h"
#include "client/game/ConfigController.h"
#include "client/game/LocalStorage.h"
#include "client/game/RedeemController.h"
#include "client/rewards/AdsButton.h"
#include "client/server/ServerManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kRefreshFailedToast = "读取数据失败，请检查网络后再尝试";
constexpr const char* kCardToast = "已领取翻倍卡一张";
constexpr const char* kClickSound = "Game/Audios/sound_click.mp3";
constexpr const char* kSpinSound = "LuckyWheel/Audios/wheel_spin.mp3";
constexpr const char* kWinSound = "LuckyWheel/Audios/wheel_win.mp3";
constexpr int kRewardSourceWheel = 2;
constexpr int kServerRewardDoublingCard = 4;
constexpr float kButtonGuardSeconds = 0.5f;
// Whole degrees between neighbouring centres; the division is exact only when the number of
// sectors divides 360.
constexpr int kSectorStep = 360 / static_cast<int>(UILuckyWheel::kSectors.size());
constexpr int kSectorHalfRange = 13;

void PlayWheelSound(const char* path) {
    if (auto* audio = AudioManager::Instance()) audio->PlaySound(path);
}

}  // namespace

// Sector i is centred at i steps, so the order of kSectors has to match the order on the wheel
// itself. Sector 0 covers -13 to 13 degrees.
std::vector<UILuckyWheel::AngleArea> UILuckyWheel::BuildAngleAreas() {
    std::vector<AngleArea> areas;
    for (int i = 0; i < static_cast<int>(kSectors.size()); ++i) {
        const float centre = static_cast<float>(kSectorStep * i);
        areas.push_back(AngleArea{kSectors[i], centre - kSectorHalfRange, centre + kSectorHalfRange});
    }
    return areas;
}

// The early spins follow the script: totalCount is the number of spins already made, so 0 reads
// script[0]. A missing or invalid entry falls through to the weighted draw. There the first
// running sum that reaches r wins: with weights 10, 20 and 5, r from 1 to 10 gives the first
// reward, 11 to 30 the second and 31 to 35 the third. A weight of 0 is never drawn, and an r above
// the sum returns previous.
UILuckyWheel::Reward UILuckyWheel::DrawReward(const LuckyWheelConfig& config, const std::vector<int>& script,
                                              int totalCount, int r, Reward previous) {
    if (totalCount >= 0 && totalCount < kScriptedSpins && totalCount < static_cast<int>(script.size())) {
        const int scripted = script[totalCount];
        if (scripted >= 0 && scripted <= static_cast<int>(Reward::FRUIT)) return static_cast<Reward>(scripted);
        engine::Debug::LogWarning(fmt::format("lucky wheel: scripted result {} of spin {} is no reward; drawn instead",
                                              scripted, totalCount));
    }
    int sum = 0;
    // The ids follow the values of Reward from 0; the size check stops the loop early when the
    // table has fewer entries than there are rewards.
    for (int i = 0; i <= static_cast<int>(Reward::FRUIT) && i < static_cast<int>(config.WheelRewardConfigs.size());
         ++i) {
        const int before = sum;
        sum += config.GetWeightById(i).weight;
        if (before < r && r <= sum) return static_cast<Reward>(i);
    }
    return previous;
}

// Each bound is one above the last count of its bucket: 5 is still in the first, 6 starts the
// second, 200 ends the third. From 201 on the result is null and the caller sends no event.
const char* UILuckyWheel::CountBucketEvent(int totalCount) {
    if (totalCount < 6) return EventKeys::CUS_TURNTABLE_BUTTON_CLICK_0_5;
    if (totalCount < 11) return EventKeys::CUS_TURNTABLE_BUTTON_CLICK_6_10;
    if (totalCount < 201) return EventKeys::CUS_TURNTABLE_BUTTON_CLICK_11_200;
    return nullptr;
}

const char* UILuckyWheel::RewardName(Reward reward) {
    switch (reward) {
        case Reward::REDPOCKET_TWO:
            return "REDPOCKET_TWO";
        case Reward::REDPOCKET_POINT_FIVE:
            return "REDPOCKET_POINT_FIVE";
        case Reward::REDPOCKET_POINT_ONE:
            return "REDPOCKET_POINT_ONE";
        case Reward::CARD:
            return "CARD";
        case Reward::WATER_TEN:
            return "WATER_TEN";
        case Reward::WATER_TWENTY:
            return "WATER_TWENTY";
        case Reward::WATER_THIRTY:
            return "WATER_THIRTY";
        case Reward::WATER_FIFTY:
            return "WATER_FIFTY";
        case Reward::FRUIT:
            return "FRUIT";
    }
    return "UNKNOWN";
}

void UILuckyWheel::Awake() {
    UIBasePage::Awake();
    // A fixed seed repeats the same sequence of draws; 0 leaves the generator as it was
    // constructed.
    if (randomSeed != 0) m_Random.seed(static_cast<unsigned>(randomSeed));
    // Resources: the wheel's tables.
    if (auto* configs = ConfigController::Instance()) luckyWheelConfig = configs->LuckyWheelConfigs();
    if (luckyWheelConfig) fixResult = luckyWheelConfig->WheelFirstConfigs;

    // Weak, so that the handlers stored in the buttons do not keep the page alive.
    std::weak_ptr<UILuckyWheel> weak = SharedFromThis<UILuckyWheel>();
    if (adsButton) {
        adsButton->fucType = AdsButton::FunctionType::TURNTABLE;
        adsButton->OnAdRewarded = [weak] {
            if (auto self = weak.lock()) self->StartWheelRotating();
        };
    }
    if (GoldButton) {
        UIReactiveExtensions::AddButtonClickListenner(
            *GoldButton,
            [weak] {
                if (auto self = weak.lock()) self->OnRotateWheelButtonClick();
            },
            *this, kButtonGuardSeconds);
    }
    if (CloseButton) {
        UIReactiveExtensions::AddButtonClickListenner(
            *CloseButton,
            [weak] {
                if (auto self = weak.lock()) {
                    PlayWheelSound(kClickSound);
                    self->Close();
                }
            },
            *this, kButtonGuardSeconds);
    }
    if (myItemButton) {
        UIReactiveExtensions::AddButtonClickListenner(
            *myItemButton,
            [weak] {
                if (auto self = weak.lock()) {
                    PlayWheelSound(kClickSound);
                    self->OnMyItemButtonClick();
                }
            },
            *this, kButtonGuardSeconds);
    }
    AngleAreaArray = BuildAngleAreas();
    UpdateUI();
}

void UILuckyWheel::OnCreate(const UIArgs& objects) {
    UIBasePage::OnCreate(objects);
    StartTask(&UILuckyWheel::RefreshFromServer).Forget();
}

engine::Task<> UILuckyWheel::RefreshFromServer() {
    std::optional<WheelInfoResponse> info;
    bool failed = false;
    try {
        info = co_await ServerManager::WheelInfoPost();
    } catch (const std::exception& error) {
        engine::Debug::LogWarning(std::string("lucky wheel: the spin counts did not arrive: ") + error.what());
        failed = true;
    }
    // The page can be destroyed while the request is out; its texts and buttons must not be
    // touched then.
    if (IsDestroyed()) co_return;
    if (failed || !info) {
        RefreshFailed();
        co_return;
    }
    ApplyWheelInfo(info->total_count, info->free_count, info->grass_times);
}

// dataReady has to be true before UpdateUI runs, which would otherwise show "？" and lock the
// buttons.
void UILuckyWheel::ApplyWheelInfo(int totalCount, int freeCount, int grassTimes) {
    dataReady = true;
    LocalStorage::SetWheelFreeCount(freeCount);
    LocalStorage::SetWheelTotalCount(totalCount);
    LocalStorage::SetWaterTimes(grassTimes);
    AllowNumberOfTime = LocalStorage::WheelFreeCount();
    // A spin in progress keeps its own display and locked buttons until it ends.
    if (!IsSpinning) UpdateUI();
    if (const char* bucket = CountBucketEvent(totalCount)) {
        EventAnalysisUtil::TraceVEvent(bucket, EventObject(Uid_Fruit_Cash_TreeageArgs()), EventPlatform::All);
    }
    if (!IsSpinning) SetSpinButtonsInteractable(true);
}

// Clearing dataReady also reaches a spin in progress: EndOfSpin reads it and then leaves the spin
// buttons locked.
void UILuckyWheel::RefreshFailed() {
    UIToastPopup::Show(kRefreshFailedToast);
    dataReady = false;
    SetSpinButtonsInteractable(false);
    if (!IsSpinning) UpdateUI();
}

void UILuckyWheel::SetSpinButtonsInteractable(bool interactable) {
    if (GoldButton) GoldButton->SetInteractable(interactable);
    if (adsButton && adsButton->m_Button) adsButton->m_Button->SetInteractable(interactable);
}

// One spin button shows at a time: GoldButton while a free spin is left, otherwise adsButton, also
// when the counts are unknown. This locks the buttons when counts are missing but does not unlock
// them, so ApplyReward can call it while they are still locked.
void UILuckyWheel::UpdateUI() {
    if (cardNumberText) cardNumberText->SetText(std::to_string(LocalStorage::WaterTimes()));
    const bool freeSpin = dataReady && AllowNumberOfTime > 0;
    if (!dataReady) SetSpinButtonsInteractable(false);
    if (AllowTurningTimeText) {
        AllowTurningTimeText->SetText(!dataReady ? std::string("剩余次数：？次")
                                      : freeSpin ? fmt::format("剩余次数：{}次", AllowNumberOfTime)
                                                 : std::string("剩余次数：0次"));
    }
    if (GoldButton) GoldButton->GetGameObject().SetActive(freeSpin);
    if (adsButton) adsButton->GetGameObject().SetActive(!freeSpin);
}

void UILuckyWheel::OnRotateWheelButtonClick() {
    PlayWheelSound(kClickSound);
    StartWheelRotating();
}

void UILuckyWheel::StartWheelRotating() {
    if (IsSpinning) return;
    // Sent for free spins as well: the event counts spins, not videos.
    EventAnalysisUtil::TraceVEvent(EventKeys::CUS_AD_SUCCESS_RV_TURNTABLE, EventObject(CommonAdArgs("ad_turntable")),
                                   EventPlatform::All);
    // Set before the refresh starts, so that its answer leaves the display and the buttons alone
    // while the wheel turns.
    IsSpinning = true;
    SetSpinButtonsInteractable(false);
    StartTask(&UILuckyWheel::RefreshFromServer).Forget();
    if (!dataReady) {
        // NOTE: without counts the page cannot tell which spin this is; it stays locked until
        // it is opened again, and the close button stays available.
        engine::Debug::LogWarning("lucky wheel: a spin was asked for before the spin counts arrived");
        return;
    }
    // Drawn for scripted spins too, since DrawReward falls back on it when the script has no valid
    // entry.
    const int r = std::uniform_int_distribution<int>(1, kDrawTop)(m_Random);
    const bool scripted = LocalStorage::WheelTotalCount() < kScriptedSpins;
    if (!scripted) RewardValue = static_cast<float>(r);
    if (!luckyWheelConfig) {
        engine::Debug::LogError("lucky wheel: the wheel's configuration is not loaded");
        IsSpinning = false;
        SetSpinButtonsInteractable(true);
        return;
    }
    GotReward = DrawReward(*luckyWheelConfig, fixResult, LocalStorage::WheelTotalCount(), r, GotReward);
    SelectArea();
    // Hidden so that the player cannot close the page with it before the reward is paid; EndOfSpin
    // brings it back.
    if (CloseButton) CloseButton->GetGameObject().SetActive(false);
    RotateWheel();
}

// A reward may stand on several sectors: one is picked with equal chance, then an angle inside it,
// so the stopping point varies.
void UILuckyWheel::SelectArea() {
    std::vector<const AngleArea*> matching;
    for (const auto& area : AngleAreaArray) {
        if (area.RewardType == GotReward) matching.push_back(&area);
    }
    if (matching.empty()) return;  // every reward has a sector; an empty table keeps the last angle
    const AngleArea& area = *matching[std::uniform_int_distribution<std::size_t>(0, matching.size() - 1)(m_Random)];
    TargetAngle = std::uniform_real_distribution<float>(area.min, area.max)(m_Random);
}

// For a TargetAngle of 90 the end is -1800 - 270 = -2070, which is 90 again once six full turns
// are added. Without a wheel object the animation is skipped and the reward still paid.
void UILuckyWheel::RotateWheel() {
    if (!Wheel) {
        StartTask(&UILuckyWheel::EndOfSpin).Forget();
        return;
    }
    PlayWheelSound(kSpinSound);
    // About five turns towards decreasing angles, ending with TargetAngle at the pointer.
    const float to = -1800.0f - (360.0f - TargetAngle);
    std::weak_ptr<UILuckyWheel> weak = SharedFromThis<UILuckyWheel>();
    engine::DoLocalRotate(*Wheel, engine::Vector3(0, 0, to), kSpinSeconds, engine::RotateMode::Beyond360)
        ->SetEase(engine::Ease::OutQuad)
        .OnComplete([weak] {
            if (auto self = weak.lock()) self->StartTask(&UILuckyWheel::EndOfSpin).Forget();
        });
}

// The close button returns once ApplyReward is done, which for a card includes the wait for the
// server's answer.
engine::Task<> UILuckyWheel::EndOfSpin() {
    co_await Delay(kSettleSeconds);
    IsSpinning = false;
    PlayWheelSound(kWinSound);
    co_await ApplyReward();
    engine::Debug::Log(std::string("lucky wheel reward: ") + RewardName(GotReward));
    if (CloseButton) CloseButton->GetGameObject().SetActive(true);
    co_await Delay(kSettleSeconds);
    SetSpinButtonsInteractable(dataReady);
}

engine::Task<> UILuckyWheel::ApplyReward() {
    auto* redeem = RedeemController::Instance();
    const int times = LocalStorage::WaterTimes();
    switch (GotReward) {
        case Reward::REDPOCKET_TWO:
            redeem->OpenCommonUIRewardPopup(RewardType::Cash, 200, {}, kRewardSourceWheel);
            break;
        case Reward::REDPOCKET_POINT_FIVE:
            redeem->OpenCommonUIRewardPopup(RewardType::Cash, 50, {}, kRewardSourceWheel);
            break;
        case Reward::REDPOCKET_POINT_ONE:
            redeem->OpenCommonUIRewardPopup(RewardType::Cash, 10, {}, kRewardSourceWheel);
            break;
        case Reward::CARD:
            co_await SubmitDoublingCard();
            break;
        case Reward::WATER_TEN:
        case Reward::WATER_TWENTY:
        case Reward::WATER_THIRTY:
        case Reward::WATER_FIFTY: {
            // Indexed by the distance from WATER_TEN, so the four water rewards must stay
            // consecutive in Reward and in this order. WATER_THIRTY has index 2; with times at 2
            // it offers 30 * 2 = 60 grams.
            static constexpr int kGrams[] = {10, 20, 30, 50};
            const int grams = kGrams[static_cast<int>(GotReward) - static_cast<int>(Reward::WATER_TEN)] * times;
            redeem->OpenCommonUIRewardPopup(RewardType::Water, grams, {}, kRewardSourceWheel);
            // Water uses up the multiplier; cash and fruit leave it for a later spin.
            LocalStorage::SetWaterTimes(1);
            break;
        }
        case Reward::FRUIT:
            redeem->OpenCommonUIRewardPopup(RewardType::Fruit, 1, {}, kRewardSourceWheel);
            break;
    }
    // The spin is counted after its reward: one free spin fewer, not below 0, and one more in the
    // total, which picks the next script entry.
    if (AllowNumberOfTime > 0) AllowNumberOfTime -= 1;
    LocalStorage::SetWheelTotalCount(LocalStorage::WheelTotalCount() + 1);
    UpdateUI();
}

// A card raises the stored multiplier by one, say from 1 to 2, but only after the server's answer.
// An empty answer leaves it as it is, and ApplyReward still counts the spin.
engine::Task<> UILuckyWheel::SubmitDoublingCard() {
    auto reply = co_await ServerManager::RewardSubmitPost(kServerRewardDoublingCard, 1, kRewardSourceWheel);
    if (!reply) co_return;
    UIToastPopup::Show(kCardToast);
    LocalStorage::SetWaterTimes(LocalStorage::WaterTimes() + 1);
    UpdateUI();
}

void UILuckyWheel::OnMyItemButtonClick() {
    if (auto* manager = UIManager::Instance()) manager->OpenUIAsyncForget(kItemPagePath);
}

// randomSeed is registered along with the references, so a repeatable sequence can be set from the
// template; Awake reads it.
void UILuckyWheel::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UILuckyWheel>("UILuckyWheel")
        .Base<UIBasePage>()
        .Field("Wheel", &UILuckyWheel::Wheel)
        .Field("AllowTurningTimeText", &UILuckyWheel::AllowTurningTimeText)
        .Field("GoldButton", &UILuckyWheel::GoldButton)
        .Field("adsButton", &UILuckyWheel::adsButton)
        .Field("CloseButton", &UILuckyWheel::CloseButton)
        .Field("cardNumberText", &UILuckyWheel::cardNumberText)
        .Field("myItemButton", &UILuckyWheel::myItemButton)
        .Field("randomSeed", &UILuckyWheel::randomSeed);
}
