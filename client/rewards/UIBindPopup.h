// Tells the player that a WeChat or Alipay binding is needed first: Show(message) opens
// "Common/UIBindPopup"; setting BindType replaces the message with the matching sentence and
// shows the matching app icon (both icons come from the page template, as does the round user
// picture). The close button ignores clicks within 0.5 s of an accepted one. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "client/framework/UIBasePage.h"
#include "engine/async/Task.h"

class CircleImage;

namespace engine {
class Button;
class ComponentRegistry;
class Image;
class Sprite;
class Text;
}  // namespace engine

enum class UIBindType : int {
    Wechat = 0,
    Alipay = 1,
};

class UIBindPopup : public UIBasePage {
public:
    static constexpr const char* kPagePath = "Common/UIBindPopup";

    std::shared_ptr<engine::Text> MessageLbl;
    std::shared_ptr<engine::Image> AppIcon;
    std::shared_ptr<CircleImage> UserThumb;
    std::shared_ptr<engine::Button> closeButton;
    // What AppIcon shows for each bind type.
    std::shared_ptr<engine::Sprite> WechatIcon;
    std::shared_ptr<engine::Sprite> AlipayIcon;

    UIBindType BindType() const { return m_BindType; }
    void SetBindType(UIBindType type);

    static engine::Task<std::shared_ptr<UIBindPopup>> Show(std::string message);

    void OnCreate(const UIArgs& objects) override;

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    void ShowIconOf(UIBindType type);

    UIBindType m_BindType = UIBindType::Alipay;
};
