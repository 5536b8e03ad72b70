/*
 * Takes one drop from tap to kettle: the tap opens the item popup, its callback opens the reward
 * popup, and a granted reward starts the fly and lowers the stored number of waiting drops. The
 * amount in `num` is what the label shows and what both popups are given. m_Collected marks the
 * one-way step from floating to taken.
 */
#include "client/game/home/WaterItem.h"

#include <fmt/format.h>

#include "client/ads/EventAnalysisUtil.h"
#include "client/ads/EventArgsRecords.h"
#include "client/ads/EventKeys.h"
#include "client/framework/UIReactiveExtensions.h"
#include "client/game/LocalStorage.h"
#include "client/game/RedeemController.h"
#include "client/game/home/WateringController.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/async/Awaitables.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void WaterItem::Awake() {
    // References set beforehand win; only empty ones are filled from the object's own button and
    // its child "info".
    if (!_Btn) {
        if (auto* own = GetGameObject().GetComponent<engine::Button>()) _Btn = own->SharedFromThis<engine::Button>();
    }
    if (!_InfoText) {
        if (auto* info = GetGameObject().Find("info")) {
            if (auto* text = info->GetComponent<engine::Text>()) _InfoText = text->SharedFromThis<engine::Text>();
        }
    }
    if (!_Btn) {
        engine::Debug::LogWarning("the water drop \"" + GetGameObject().Path() + "\" has no button");
        return;
    }
    std::weak_ptr<WaterItem> weak = SharedFromThis<WaterItem>();
    UIReactiveExtensions::AddButtonClickListenner(
        *_Btn,
        [weak] {
            if (auto self = weak.lock()) self->OnClickWaterItem();
        },
        *this, kClickGuardSeconds);
}

void WaterItem::InitData(int waterNum) {
    num = waterNum;
    if (_InfoText) _InfoText->SetText(fmt::format("{}g", num));
}

void WaterItem::OnClickWaterItem() {
    if (m_Collected) return;
    EventAnalysisUtil::TraceVEvent(EventKeys::CUS_WATER_BUTTON_CLICK, EventObject(Uid_Fruit_Cash_TreeageArgs()),
                                   EventPlatform::All);
    std::weak_ptr<WaterItem> weak = SharedFromThis<WaterItem>();
    RedeemController::Instance()->OpenCommonUIItemPopup(
        RewardType::Water, num,
        [weak] {
            if (auto self = weak.lock(); self && !self->IsDestroyed()) self->OnAdReward();
        },
        kItemPlacement);
}

void WaterItem::OnAdReward() {
    std::weak_ptr<WaterItem> weak = SharedFromThis<WaterItem>();
    RedeemController::Instance()->OpenCommonUIRewardPopup(
        RewardType::Water, num,
        [weak](bool isReward) {
            if (auto self = weak.lock(); self && !self->IsDestroyed()) self->GetWater(isReward);
        },
        kRewardSource);
    // Traced once the reward popup has been asked for, whether or not the player goes on to take
    // the reward.
    EventAnalysisUtil::TraceVEvent(EventKeys::CUS_AD_SUCCESS_RV_WATER, EventObject(CommonAdArgs(kEventLabel)),
                                   EventPlatform::All);
}

void WaterItem::GetWater(bool isReward) {
    // The flag is tested here as well as on the tap, because a popup opened before the reward was
    // taken can still call back afterwards.
    if (!isReward || m_Collected) return;
    // The drop stays on screen for the fly; a second tap on it must not pay it twice.
    m_Collected = true;
    if (_Btn) _Btn->SetInteractable(false);
    StartTask(&WaterItem::FlyAmim).Forget();
    auto& waiting = LocalStorage::ScbLocalWaterItemCount();
    // The count drops at once, not when the fly ends. Reaching 0 matters elsewhere: the kettle
    // counts local waterings only while no drop is waiting, and the spawner needs 0 for a new
    // batch. The lower bound keeps a count that is already 0 from going negative.
    waiting.SetValue(std::max(0, waiting.Value() - 1));
}

engine::Task<> WaterItem::FlyAmim() {
    auto& transform = GetGameObject().GetTransform();
    // The floating motion would pull the drop off its path.
    engine::KillTweens(GetGameObject());
    auto* kettle = WateringController::Find();
    if (kettle && kettle->WaterEndObj) {
        engine::DoMove(transform, kettle->WaterEndObj->Position(), kFlySeconds)->SetEase(engine::Ease::Linear);
    } else {
        engine::Debug::LogWarning("a water drop has no kettle to fly to");
    }
    // The delay and the shrink overlap the fly: 0.5 s plus 0.25 s equals the 0.75 s of
    // kFlySeconds, so the drop vanishes as it arrives. Change these three together, or it
    // disappears short of the kettle or lingers there.
    co_await engine::Delay(kShrinkDelaySeconds);
    // The object may have been destroyed during the wait, so this is tested after each delay
    // before the transform is touched again.
    if (IsDestroyed()) co_return;
    engine::DoScale(transform, 0.0f, kShrinkSeconds)->SetEase(engine::Ease::Linear);
    co_await engine::Delay(kShrinkSeconds);
    if (IsDestroyed()) co_return;
    // Destroys the whole drop object, not just this component, so nothing may use `transform`
    // after it.
    engine::DestroyImmediate(&GetGameObject());
}

void WaterItem::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<WaterItem>("WaterItem")
        .Field("_Btn", &WaterItem::_Btn)
        .Field("_InfoText", &WaterItem::_InfoText)
        .Field("num", &WaterItem::num);
}
