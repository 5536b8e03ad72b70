/*
 * Wires the hint's two buttons, both of which play the click sound and close the page. The bind
 * button also starts CallBindWX, whose only effect is a toast.
 */
#include "client/rewards/redeem/WeChatBindingHintView.h"

#include "client/framework/UIReactiveExtensions.h"
#include "client/framework/UIToastPopup.h"
#include "client/game/AudioManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/ui/Button.h"

void WeChatBindingHintView::Awake() {
    // Both callbacks hold the page weakly, so a click that arrives after it is gone does nothing.
    std::weak_ptr<WeChatBindingHintView> weak = SharedFromThis<WeChatBindingHintView>();
    if (_bindingWeChatBtn) {
        UIReactiveExtensions::AddButtonClickListenner(
            *_bindingWeChatBtn,
            [weak] {
                if (auto self = weak.lock()) self->OnBindingWeChatBtnClick();
            },
            *this, 0.5f);
    }
    if (_closeBtn) {
        UIReactiveExtensions::AddButtonClickListenner(
            *_closeBtn,
            [weak] {
                if (auto self = weak.lock()) self->OnCloseBtnClick();
            },
            *this, 0.5f);
    }
}

void WeChatBindingHintView::OnBindingWeChatBtnClick() {
    if (auto* audio = AudioManager::Instance()) audio->PlaySound("Game/Audios/sound_click.mp3");
    // The task is started on this page, so it comes before Close.
    StartTask(&WeChatBindingHintView::CallBindWX).Forget();
    Close();
}

// Shows the binding failure toast without asking the server. It waits for nothing; the co_return
// is what makes it a coroutine that can be passed to StartTask.
engine::Task<> WeChatBindingHintView::CallBindWX() {
    UIToastPopup::Show("账号绑定失败");
    co_return;
}

void WeChatBindingHintView::OnCloseBtnClick() {
    if (auto* audio = AudioManager::Instance()) audio->PlaySound("Game/Audios/sound_click.mp3");
    Close();
}

void WeChatBindingHintView::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<WeChatBindingHintView>("WeChatBindingHintView")
        .Base<UIBasePage>()
        .Field("_bindingWeChatBtn", &WeChatBindingHintView::_bindingWeChatBtn)
        .Field("_closeBtn", &WeChatBindingHintView::_closeBtn);
}
