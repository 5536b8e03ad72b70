/*
 * Fills the bind popup from two sources that write the same label. Show passes the message as the
 * open argument, which OnCreate puts in MessageLbl; a later SetBindType overwrites it with a fixed
 * sentence and switches the icon. Awake shows the icon for the current type and wires the close
 * button.
 */
#include "client/rewards/UIBindPopup.h"

#include "client/framework/CircleImage.h"
#include "client/framework/PopupMessage.h"
#include "client/framework/UIReactiveExtensions.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

engine::Task<std::shared_ptr<UIBindPopup>> UIBindPopup::Show(std::string message) {
    return OpenUIAsync<UIBindPopup>(kPagePath, UIArgs{std::move(message)});
}

void UIBindPopup::SetBindType(UIBindType type) {
    m_BindType = type;
    if (MessageLbl) MessageLbl->SetText(type == UIBindType::Alipay ? "邀请者需先绑定支付宝" : "邀请者需先绑定微信");
    ShowIconOf(type);
}

void UIBindPopup::ShowIconOf(UIBindType type) {
    // With no image or no sprite for this type, the icon already shown stays.
    const auto& icon = type == UIBindType::Alipay ? AlipayIcon : WechatIcon;
    if (AppIcon && icon) AppIcon->sprite = icon;
}

void UIBindPopup::Awake() {
    ShowIconOf(m_BindType);
    if (!closeButton) return;
    // Weak, so the handler does not keep a closed popup alive.
    std::weak_ptr<UIBindPopup> weak = SharedFromThis<UIBindPopup>();
    UIReactiveExtensions::AddButtonClickListenner(
        *closeButton,
        [weak] {
            if (auto self = weak.lock()) self->Close();
        },
        *this, 0.5f);
}

void UIBindPopup::OnCreate(const UIArgs& objects) {
    UIBasePage::OnCreate(objects);
    // Opened without arguments, the popup keeps the label's own text.
    if (!objects.empty() && MessageLbl) MessageLbl->SetText(PopupMessage::FirstText(objects));
}

void UIBindPopup::RegisterType(engine::ComponentRegistry& registry) {
    if (!registry.FindEnum(typeid(UIBindType))) {
        registry.RegisterEnum<UIBindType>("UIBindType",
                                          {{"Wechat", UIBindType::Wechat}, {"Alipay", UIBindType::Alipay}});
    }
    // The setter for m_BindType writes the member alone: going through SetBindType would replace
    // the message as well.
    registry.Register<UIBindPopup>("UIBindPopup")
        .Base<UIBasePage>()
        .Field("MessageLbl", &UIBindPopup::MessageLbl)
        .Field("AppIcon", &UIBindPopup::AppIcon)
        .Field("UserThumb", &UIBindPopup::UserThumb)
        .Field("closeButton", &UIBindPopup::closeButton)
        .Field("WechatIcon", &UIBindPopup::WechatIcon)
        .Field("AlipayIcon", &UIBindPopup::AlipayIcon)
        .Property("m_BindType", &UIBindPopup::BindType,
                  [](UIBindPopup& page, UIBindType type) { page.m_BindType = type; });
}
