// The eight-slot lottery of the collect-phone page. Each slot shows a prize of the server's
// wheel (milk, red-packet pieces or phone pieces); a draw is paid by a rewarded video, the
// server picks the slot, and a highlight walks the slots in order, fast at first and slowing
// over the last six steps, to stop on that slot after 40 steps and more. Main thread only;
// input is blocked while the draw request is on its way; the walk stops with the component.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/server/records.h"
#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
class Sprite;
}  // namespace engine

class Content2 : public engine::Behaviour {
public:
    // Prize kinds of the collect-phone wheel.
    static constexpr int kMilkPrize = 2;
    static constexpr int kRedPacketPiecesPrize = 6;
    static constexpr int kPhonePiecesPrize = 7;

    static constexpr int kSlots = 8;
    static constexpr int kLaps = 40;
    static constexpr float kFirstStepSeconds = 0.3f;
    static constexpr const char* kFailedToast = "抽奖失败，请稍后重试！";
    static constexpr const char* kPlainPicture = "GetPhone/Texture/cj_1.png";
    static constexpr const char* kLitPicture = "GetPhone/Texture/cj_2.png";

    std::shared_ptr<engine::Button> rollBtn;
    std::vector<engine::GameObject*> wheelItems;
    std::vector<int> wheelId;
    int curIndex = 0;
    int endIndex = 0;
    std::shared_ptr<engine::Sprite> unChoosen;
    std::shared_ptr<engine::Sprite> choosen;
    std::optional<WheelSpinResponse> data;
    std::function<void(const WheelSpinResponse&)> RewardEnd;

    engine::Task<> Init(PhoneInfoResponse info);
    engine::Task<> OnAdRewarded();
    void OnRewardClicked();
    // The draws left on the roll button, and whether it rolls (a draw left and one today).
    void ShowDraws(int drawCount, int todayCanDrawCount);
    engine::Task<> AdvanceOneStep(float time);

    // The wait before the step after one at `index` that waited `time`, for a walk that ends
    // at `end`: 0.03 s shorter while the walk speeds up (to 0.03 s), 0.05 s longer over the
    // last six steps while below 0.3 s.
    static float NextStepTime(float time, int index, int end);
    // The label of a prize, and the picture and scale of its icon (empty for an unknown kind).
    struct PrizeLook {
        std::string label;
        std::string icon;
        float scale = 1.0f;
    };
    static PrizeLook LookOf(const WheelRewards& reward);
    // The toast that announces the prize of a finished walk.
    static std::string PrizeToast(int rewardType, int reward);
    // The slot lit now, or -1.
    int LitSlot() const;

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    // The picture at a short address as a sprite, or null when there is none.
    static engine::Task<std::shared_ptr<engine::Sprite>> LoadSprite(std::string path);
    engine::Task<> LoadPictures();
    void Paint(int slot, bool lit);
    void SetRollState(int drawCount, int todayCanDrawCount);

    int m_Lit = -1;
};
