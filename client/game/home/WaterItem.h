// One floating water drop on the home screen. A tap offers its grams for a rewarded video;
// once the video has paid, the reward popup submits them, and when the player has taken them
// the drop flies into the kettle and is destroyed. Made by WaterBornConrtoller from its
// template. Main thread only; the popups call back through a weak reference, so a drop that
// is gone (the scene was left) takes nothing, and the fly holds the drop until it ends.
#pragma once

#include <memory>

#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"

namespace engine {
class Button;
class ComponentRegistry;
class Text;
}  // namespace engine

class WaterItem : public engine::Behaviour {
public:
    static constexpr int kMinWater = 30;
    static constexpr int kMaxWater = 80;
    static constexpr float kClickGuardSeconds = 0.5f;
    static constexpr float kFlySeconds = 0.75f;
    static constexpr float kShrinkDelaySeconds = 0.5f;
    static constexpr float kShrinkSeconds = 0.25f;
    static constexpr const char* kItemPlacement = "ad_unifiedrv";
    static constexpr const char* kEventLabel = "ad_water";
    static constexpr int kRewardSource = 1;

    std::shared_ptr<engine::Button> _Btn;
    std::shared_ptr<engine::Text> _InfoText;
    int num = 0;

    void InitData(int waterNum);
    void OnClickWaterItem();
    void OnAdReward();
    void GetWater(bool isReward);
    engine::Task<> FlyAmim();

    // True from the moment the reward was taken: the drop is on its way and takes no taps.
    bool IsCollected() const { return m_Collected; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    bool m_Collected = false;
};
