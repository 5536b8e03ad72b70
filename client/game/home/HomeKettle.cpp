/*
 * Looks its targets up on every call and keeps no pointer, so a scene change cannot leave a stale
 * one behind. Writes go to the WateringController, while TouchEnabled reads the button on the page
 * itself.
 */
#include "client/game/home/HomeKettle.h"

#include "client/game/home/GameUIView.h"
#include "client/game/home/WateringController.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace {

// Null when the page, its CommonUI, the child or its Button is missing, which TouchEnabled reports
// as false.
engine::Button* KettleButton() {
    auto* page = GameUIView::Find();
    if (!page || !page->CommonUI) return nullptr;
    auto* kettle = page->CommonUI->Find(HomeKettle::kKettlePath);
    return kettle ? kettle->GetComponent<engine::Button>() : nullptr;
}

}  // namespace

void HomeKettle::SetTouchEnable(bool enabled) {
    if (auto* kettle = WateringController::Find()) kettle->SetTouchEnable(enabled);
}

bool HomeKettle::TouchEnabled() {
    auto* button = KettleButton();
    return button && button->Enabled();
}

bool HomeKettle::ReadyWateringRv() {
    auto* kettle = WateringController::Find();
    return kettle && kettle->ReadyWateringRv;
}

void HomeKettle::SetReadyWateringRv(bool ready) {
    if (auto* kettle = WateringController::Find()) kettle->ReadyWateringRv = ready;
}

void HomeKettle::SetOnFinishiWatering(std::function<void()> callback) {
    if (auto* kettle = WateringController::Find()) kettle->OnFinishiWatering = std::move(callback);
}
