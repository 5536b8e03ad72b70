#include "client/rewards/sharemoney/UIWeChatBinding.h"

#include "client/framework/UIToastPopup.h"
#include "client/rewards/sharemoney/SharePages.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/ui/Button.h"

void UIWeChatBinding::Awake() {
    ClosablePage::Awake();
    std::weak_ptr<UIWeChatBinding> weak = SharedFromThis<UIWeChatBinding>();
    SharePages::OnClick(bindButton, *this, [weak] {
        if (auto self = weak.lock()) self->OnBindClicked();
    });
}

void UIWeChatBinding::OnBindClicked() {
    SharePages::PlayClick();
    // FIXME: an Android build starts the WeChat authorisation here once the channel's auth
    // flow is in; this build has no WeChat to authorise with, on any platform.
    UIToastPopup::Show(kBindOnPhone);
    Close();
}

void UIWeChatBinding::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UIWeChatBinding>("UIWeChatBinding")
        .Base<ClosablePage>()
        .Field("bindButton", &UIWeChatBinding::bindButton);
}
