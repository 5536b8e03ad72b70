// The clock-in wheel, a panel of the clock-in page: eight prize cells in ring order around a
// spin button. Shown for one task (`id`); when it appears it fetches the prizes, and a spin
// walks the highlight 33 + p steps round the ring to the cell p that the server chose, holds
// it for a second and shows the prize. Main thread only; the walk stops with the panel's
// object.
#pragma once

#include <memory>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"

namespace engine {
class Button;
class ComponentRegistry;
}  // namespace engine

class LotteryItemButton;
class UISignInRedPack;

class Lottery : public engine::Behaviour {
public:
    static constexpr int kStepBudget = 3300;
    static constexpr int kStepCost = 100;
    static constexpr double kStepSeconds = 0.125;
    static constexpr double kHoldSeconds = 1.0;
    static constexpr const char* kNetworkToast = "抱歉，网络出现问题，请稍后再试";

    std::shared_ptr<engine::Button> CloseBtn;
    std::shared_ptr<engine::Button> SpinBtn;
    std::vector<std::shared_ptr<LotteryItemButton>> ItemImg;
    int id = -1;
    int highIndex = 0;

    void OnClosedButton();
    void Close();
    engine::Task<> LotteryAni(int rewardType, int reward, int rewardId);

    // The cells lit so far in the current or last spin, in order (cleared by each spin).
    const std::vector<int>& LitCells() const { return m_LitCells; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    engine::Task<> LoadRewards();
    engine::Task<> Spin();
    UISignInRedPack* Page() const;

    std::vector<int> m_LitCells;
};
