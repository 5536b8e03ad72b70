/*
 * Wires the prize notes' close button when the page wakes, and registers the page type with that
 * button as a field a template can fill.
 */
#include "client/game/wheel/UILuckyWheelItem.h"

#include "client/framework/UIReactiveExtensions.h"
#include "client/game/AudioManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/ui/Button.h"

void UILuckyWheelItem::Awake() {
    if (!closeButton) return;
    // The handler holds the page weakly, so it does not keep the page alive; the lock then holds
    // it until Close() has returned.
    std::weak_ptr<UILuckyWheelItem> weak = SharedFromThis<UILuckyWheelItem>();
    UIReactiveExtensions::AddButtonClickListenner(
        *closeButton,
        [weak] {
            if (auto self = weak.lock()) {
                if (auto* audio = AudioManager::Instance()) audio->PlaySound("Game/Audios/sound_click.mp3");
                self->Close();
            }
        },
        *this, 0.5f);
}

void UILuckyWheelItem::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UILuckyWheelItem>("UILuckyWheelItem")
        .Base<UIBasePage>()
        .Field("closeButton", &UILuckyWheelItem::closeButton);
}
