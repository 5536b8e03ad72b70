// The lucky wheel page "LuckyWheel/Prefab/UILuckyWheel": ten sectors, a free spin while the
// server grants free spins and a spin after a rewarded video otherwise. A spin turns the wheel
// for three seconds onto a sector of the drawn reward and pays it: cash, water and fruit through
// the reward popup (source 2), the doubling card by a direct submit. The spin counts come from
// "/api/wheel/info" when the page opens and at the start of every spin; between answers the page
// counts them itself. Main thread only; the page's sequences hold the page, and its waits end
// with it.
#pragma once

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "client/framework/UIBasePage.h"
#include "client/game/LuckyWheelConfig.h"
#include "engine/async/Task.h"

namespace engine {
class Button;
class ComponentRegistry;
class RectTransform;
class Text;
}  // namespace engine

class AdsButton;

class UILuckyWheel : public UIBasePage {
public:
    static constexpr const char* kPagePath = "LuckyWheel/Prefab/UILuckyWheel";
    static constexpr const char* kItemPagePath = "Game/UILuckyWheelItem";
    static constexpr float kSpinSeconds = 3.0f;
    static constexpr float kSettleSeconds = 1.0f;  // the pause after the stop, and again after the payment
    static constexpr int kScriptedSpins = 100;
    static constexpr int kDrawTop = 199;  // the weighted draw picks 1 to kDrawTop

    enum class Reward {
        REDPOCKET_TWO = 0,
        REDPOCKET_POINT_FIVE = 1,
        REDPOCKET_POINT_ONE = 2,
        CARD = 3,
        WATER_TEN = 4,
        WATER_TWENTY = 5,
        WATER_THIRTY = 6,
        WATER_FIFTY = 7,
        FRUIT = 8,
    };

    struct AngleArea {
        Reward RewardType;
        float min;
        float max;
    };

    // Sector i is at the pointer when the wheel is turned to 36 i degrees.
    static constexpr std::array<Reward, 10> kSectors{Reward::WATER_TEN,
                                                     Reward::REDPOCKET_TWO,
                                                     Reward::CARD,
                                                     Reward::WATER_FIFTY,
                                                     Reward::FRUIT,
                                                     Reward::WATER_THIRTY,
                                                     Reward::REDPOCKET_POINT_FIVE,
                                                     Reward::CARD,
                                                     Reward::WATER_TWENTY,
                                                     Reward::REDPOCKET_POINT_ONE};

    // Scene references.
    std::shared_ptr<engine::RectTransform> Wheel;
    std::shared_ptr<engine::Text> AllowTurningTimeText;
    std::shared_ptr<engine::Button> GoldButton;
    std::shared_ptr<AdsButton> adsButton;
    std::shared_ptr<engine::Button> CloseButton;
    std::shared_ptr<engine::Text> cardNumberText;
    std::shared_ptr<engine::Button> myItemButton;  // opens the prize notes
    // 0 draws a new seed for the page's random source; any other value repeats its draws.
    int randomSeed = 0;

    bool dataReady = false;
    int AllowNumberOfTime = 0;
    bool IsSpinning = false;
    float TargetAngle = 0;
    Reward GotReward = Reward::WATER_TEN;
    float RewardValue = 0;
    std::shared_ptr<const LuckyWheelConfig> luckyWheelConfig;
    std::vector<int> fixResult;
    std::vector<AngleArea> AngleAreaArray;

    void OnCreate(const UIArgs& objects) override;

    void OnRotateWheelButtonClick();
    // Starts a spin; also the ad button's reward hook. Does nothing while a spin runs.
    void StartWheelRotating();
    void OnMyItemButtonClick();
    void UpdateUI();
    // Reseeds the page's random source (stop angles and the weighted draw).
    void SetRandomSeed(unsigned seed) { m_Random.seed(seed); }

    // The ten sectors' stop ranges: 13 degrees either side of 36 i, 5 clear of every border.
    static std::vector<AngleArea> BuildAngleAreas();
    // The reward of the spin after `totalCount` spins: entry `totalCount` of the script while
    // that is below kScriptedSpins and the script has a valid entry there; else the first reward
    // whose running weight sum reaches `r` (1 to kDrawTop), or `previous` when none does.
    static Reward DrawReward(const LuckyWheelConfig& config, const std::vector<int>& script, int totalCount, int r,
                             Reward previous);
    // The analytics event of a page opening by spins made so far; null above 200.
    static const char* CountBucketEvent(int totalCount);
    static const char* RewardName(Reward reward);

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    engine::Task<> RefreshFromServer();
    void ApplyWheelInfo(int totalCount, int freeCount, int grassTimes);
    void RefreshFailed();
    void SetSpinButtonsInteractable(bool interactable);
    void SelectArea();
    void RotateWheel();
    engine::Task<> EndOfSpin();
    engine::Task<> ApplyReward();
    engine::Task<> SubmitDoublingCard();

    std::mt19937 m_Random{std::random_device{}()};
};
