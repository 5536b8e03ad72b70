#include "client/game/home/HomeKettle.h"

#include "client/game/home/GameUIView.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace {

engine::Button* KettleButton() {
    auto* page = GameUIView::Find();
    if (!page || !page->CommonUI) return nullptr;
    auto* kettle = page->CommonUI->Find(HomeKettle::kKettlePath);
    return kettle ? kettle->GetComponent<engine::Button>() : nullptr;
}

}  // namespace

void HomeKettle::SetTouchEnable(bool enabled) {
    if (auto* button = KettleButton()) button->SetEnabled(enabled);
}

bool HomeKettle::TouchEnabled() {
    auto* button = KettleButton();
    return button && button->Enabled();
}

// FIXME: the nearly-empty flag and the pour's end belong to the kettle component; until it
// is in the scene nothing is nearly empty and no pour ends.
bool HomeKettle::ReadyWateringRv() {
    return false;
}

void HomeKettle::SetReadyWateringRv(bool) {}

void HomeKettle::SetOnFinishiWatering(std::function<void()>) {}
