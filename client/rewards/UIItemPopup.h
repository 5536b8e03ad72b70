// The popup that offers a reward for watching a rewarded video: "Redeem/UIItemPopup", opened
// with [RewardType, amount, callback or empty, ad placement or empty]. When the video pays
// out it closes and calls the opener back (water, cash and fruit only); closing it without a
// video grants nothing. A native ad replaces its placeholder once one is ready. Main thread
// only; the callback runs after the page has left the screen.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "client/framework/UIBasePage.h"
#include "client/game/RewardType.h"

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
class Image;
class RectTransform;
class Sprite;
class Text;
}  // namespace engine

class AdsButton;

class UIItemPopup : public UIBasePage {
public:
    static constexpr const char* kPagePath = "Redeem/UIItemPopup";

    std::shared_ptr<engine::RectTransform> MainContent;
    std::shared_ptr<engine::Button> closeButton;
    std::shared_ptr<::AdsButton> AdsButton;
    std::shared_ptr<engine::GameObject> nativeBG;
    std::shared_ptr<engine::Image> icon;
    std::shared_ptr<engine::Text> numText;
    std::shared_ptr<engine::Text> wrdText;
    std::shared_ptr<engine::Sprite> WaterIcon;
    std::shared_ptr<engine::Sprite> CashIcon;
    std::shared_ptr<engine::Sprite> FruitIcon;

    std::string nativePlacement = "ad_native_hongbao_open";

    RewardType CurType() const { return curType; }
    int RewardNum() const { return rewardNum; }
    bool NativeShowed() const { return m_NativeShowed; }

    void OnCreate(const UIArgs& objects) override;
    void OnClose() override;

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
    void Update() override;

private:
    void InitStatus();
    void OnAdReward();

    RewardType curType = RewardType::Water;
    int rewardNum = 0;
    std::function<void()> closeAction;
    std::string m_adPlacement;
    bool m_NativeShowed = false;
};
