/*
 * Connects the close button in Awake to the virtual OnCloseClicked, so a derived page can change
 * what a click does by overriding that method. A derived page with its own Awake must call this
 * one, or the button stays unwired.
 */
#include "client/rewards/sharemoney/ClosablePage.h"

#include "client/rewards/sharemoney/SharePages.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/ui/Button.h"

void ClosablePage::Awake() {
    std::weak_ptr<ClosablePage> weak = SharedFromThis<ClosablePage>();
    SharePages::OnClick(closeButton, *this, [weak] {
        if (auto self = weak.lock()) self->OnCloseClicked();
    });
}

void ClosablePage::OnCloseClicked() {
    SharePages::PlayClick();
    Close();
}

void ClosablePage::RegisterType(engine::ComponentRegistry& registry) {
    registry.RegisterAbstract<ClosablePage>("ClosablePage")
        .Base<UIBasePage>()
        .Field("closeButton", &ClosablePage::closeButton);
}
