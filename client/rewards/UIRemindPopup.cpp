/*
 * Opens a reminder page with its message and connects the confirm button to an optional action
 * that the opener sets on the page.
 */
#include "client/rewards/UIRemindPopup.h"

#include "client/framework/PopupMessage.h"
#include "client/framework/UIReactiveExtensions.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

engine::Task<std::shared_ptr<UIRemindPopup>> UIRemindPopup::Show(std::string message) {
    return OpenUIAsync<UIRemindPopup>(kPagePath, UIArgs{std::move(message)});
}

void UIRemindPopup::Awake() {
    // A template without a confirm button is accepted; no click handler is attached then.
    if (!ConfirmBtn) return;
    // The click handler holds the page weakly, so it neither keeps the page alive nor runs on one
    // that is gone.
    std::weak_ptr<UIRemindPopup> weak = SharedFromThis<UIRemindPopup>();
    UIReactiveExtensions::AddButtonClickListenner(
        *ConfirmBtn,
        [weak] {
            if (auto self = weak.lock()) self->OnConfirm();
        },
        *this, 0.5f);
}

void UIRemindPopup::OnConfirm() {
    // Held: the action may open or close pages, this one included.
    auto self = SharedFromThis<UIRemindPopup>();
    // Runs a copy, so the function being executed survives even if it replaces or clears
    // OnConfirmAction.
    if (auto action = OnConfirmAction) action();
    Close();
}

void UIRemindPopup::OnCreate(const UIArgs& objects) {
    UIBasePage::OnCreate(objects);
    // Opened without arguments, the label keeps its current text.
    if (!objects.empty() && MessageLbl) MessageLbl->SetText(PopupMessage::FirstText(objects));
}

void UIRemindPopup::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UIRemindPopup>("UIRemindPopup")
        .Base<UIBasePage>()
        .Field("MessageLbl", &UIRemindPopup::MessageLbl)
        .Field("ConfirmBtn", &UIRemindPopup::ConfirmBtn);
}
