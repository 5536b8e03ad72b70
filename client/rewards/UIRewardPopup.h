// The popup that shows an earned reward: "Redeem/UIRewardPopup", opened with [RewardType,
// amount, callback(bool) or empty, reward source]. Its close button (one accepted click per
// 0.5 s) closes it at once and, for water, cash and fruit, submits the reward to the server
// and then tells the opener whether the server accepted it; the other kinds were settled by
// their opening flow and only close. Main thread only; the submit finishes after the page is
// gone and its callback runs on the opener's side.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "client/framework/UIBasePage.h"
#include "client/game/RewardType.h"
#include "engine/async/Task.h"

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
class Image;
class RectTransform;
class Sprite;
class Text;
}  // namespace engine

class UIRewardPopup : public UIBasePage {
public:
    static constexpr const char* kPagePath = "Redeem/UIRewardPopup";
    static constexpr float kClickGuardSeconds = 0.5f;

    std::shared_ptr<engine::RectTransform> MainContent;
    std::shared_ptr<engine::Button> closeButton;
    std::shared_ptr<engine::GameObject> nativeBG;
    std::shared_ptr<engine::Image> icon;
    std::shared_ptr<engine::Text> numText;
    std::shared_ptr<engine::Sprite> WaterIcon;
    std::shared_ptr<engine::Sprite> CashIcon;
    std::shared_ptr<engine::Sprite> FruitIcon;
    std::shared_ptr<engine::GameObject> getText;
    std::shared_ptr<engine::GameObject> confirmText;

    std::string nativePlacement = "ad_native_hongbao_open";

    RewardType CurType() const { return curType; }

    void OnCreate(const UIArgs& objects) override;
    void OnClose() override;

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    void InitStatus();
    engine::Task<> OnCloseClicked();

    RewardType curType = RewardType::Water;
    int rewardNum = 0;
    std::function<void(bool)> closeAction;
    int rewardSourceId = 0;
    bool m_NativeShowed = false;
};
