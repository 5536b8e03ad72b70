/*
 * Writes the stored tree age on the board's label at start and answers a tap with a short scale
 * shake. Start also clears the kettle's ready-for-video flag through HomeKettle. The click handler
 * and the tween callback reach the component through weak pointers, so neither keeps it alive.
 */
#include "client/game/home/TreeInfoController.h"

#include "client/framework/UIReactiveExtensions.h"
#include "client/game/ConfigController.h"
#include "client/game/home/HomeKettle.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void TreeInfoController::Awake() {
    auto* button = GetGameObject().GetComponent<engine::Button>();
    if (!button) return;
    std::weak_ptr<TreeInfoController> weak = SharedFromThis<TreeInfoController>();
    // The last argument is a zero click guard, so it is _IsShake in OnClickBoard that drops taps
    // during a shake.
    UIReactiveExtensions::AddButtonClickListenner(
        *button,
        [weak] {
            if (auto self = weak.lock(); self && !self->IsDestroyed()) self->OnClickBoard();
        },
        *this, 0.0f);
}

void TreeInfoController::Start() {
    UpdateTreeInfo();
    HomeKettle::SetReadyWateringRv(false);
}

void TreeInfoController::UpdateTreeInfo() {
    if (AgeText) AgeText->SetText(std::to_string(ConfigController::Instance()->TreeAge()) + "年");
}

void TreeInfoController::OnClickBoard() {
    if (_IsShake) return;
    _IsShake = true;
    std::weak_ptr<TreeInfoController> weak = SharedFromThis<TreeInfoController>();
    // The flag is cleared on kill, not after a fixed time, so a shake cut short also lets the
    // board answer again.
    engine::DoShakeScale(GetGameObject().GetTransform(), kShakeSeconds, 0.05f, 5)->OnKill([weak] {
        if (auto self = weak.lock()) self->_IsShake = false;
    });
}

void TreeInfoController::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<TreeInfoController>("TreeInfoController")
        .Base<engine::Behaviour>()
        .Field("AgeText", &TreeInfoController::AgeText);
}
