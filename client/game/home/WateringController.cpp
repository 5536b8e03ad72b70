/*
 * Runs the kettle: its grams label, the pour animation and the offer of extra water for a video. A
 * tap leads through PourAfterTap to PlayWatering, then ResetMoveObj and FinishPour, which frees
 * the button and counts the watering. Pours can overlap, so each takes a number from
 * m_PourGeneration and gives up the icon once a newer one exists. The button's enabled state
 * doubles as the sign that a watering is in progress. The label and the offer button follow the
 * stored water count by subscription.
 */
#include "client/game/home/WateringController.h"

#include <fmt/format.h>

#include <stdexcept>

#include "client/ads/EventAnalysisUtil.h"
#include "client/ads/EventArgsRecords.h"
#include "client/ads/EventKeys.h"
#include "client/framework/UIReactiveExtensions.h"
#include "client/game/AudioManager.h"
#include "client/game/LocalStorage.h"
#include "client/game/RedeemController.h"
#include "client/game/home/TreeBeManager.h"
#include "client/game/home/UniformDraw.h"
#include "client/server/ServerManager.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/async/Awaitables.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

constexpr int kServerWater = 3;
constexpr int kVideoWaterSource = 1;

// The pour: the kettle rises over the tree, grows and tips, then sways while it pours.
const engine::Vector3 kPourPosition{0, 690, 0};
const engine::Vector3 kPourTilt{0, 0, 60};
constexpr float kPourScale = 1.5f;
constexpr float kRiseSeconds = 1.0f;
constexpr float kTiltSeconds = 0.5f;
// The sway runs from x = 0 to -70 and back, one leg per kSwaySeconds. It goes on through the
// shower and the pause after it, 1.5 s in all, which makes three legs.
constexpr float kSwayX = -70.0f;
constexpr float kSwaySeconds = 0.5f;
constexpr float kShowerSeconds = 1.0f;
constexpr float kAfterShowerSeconds = 0.5f;
constexpr float kResetSeconds = 0.5f;

// Accepts null so that the result of a child lookup can be passed straight in; a missing child and
// a missing component both give null.
template <class T>
std::shared_ptr<T> ComponentOn(engine::GameObject* object) {
    if (!object) return nullptr;
    T* found = object->GetComponent<T>();
    return found ? found->template SharedFromThis<T>() : nullptr;
}

}  // namespace

WateringController* WateringController::Find() {
    auto* app = engine::Application::Current();
    return app ? app->Scenes().FindFirstObjectOfType<WateringController>() : nullptr;
}

void WateringController::Awake() {
    auto& object = GetGameObject();
    _WateringBtn = ComponentOn<engine::Button>(&object);
    _numText = ComponentOn<engine::Text>(object.Find("num"));
    if (MoveRoot) {
        if (auto* icon = MoveRoot->Find("icon")) {
            _moveObj = icon->GetTransform().SharedFromThis<engine::Transform>();
            m_Shower = ComponentOn<engine::ParticleEmitter>(icon->Find("shower"));
        }
    }
    // A target set in the scene wins over the child "endPos". Water drops read this field to know
    // where to fly.
    if (!WaterEndObj) {
        if (auto* end = object.Find("endPos")) WaterEndObj = end->GetTransform().SharedFromThis<engine::Transform>();
    }
    if (!WaterStartObj) {
        if (auto* start = object.Find("startPos"))
            WaterStartObj = start->GetTransform().SharedFromThis<engine::Transform>();
    }
    // Missing parts only cause a warning; the methods below test each pointer before they use it.
    if (!_WateringBtn || !_numText || !_moveObj) {
        engine::Debug::LogWarning("the kettle \"" + object.Path() +
                                  "\" lacks its button, \"num\" or \"MoveRoot/icon\"");
    }

    std::weak_ptr<WateringController> weak = SharedFromThis<WateringController>();
    if (AddButton) {
        UIReactiveExtensions::AddButtonClickListenner(
            *AddButton,
            [weak] {
                if (auto self = weak.lock()) self->OnClickAddWaterBtn();
            },
            *this, kClickGuardSeconds);
    }
    if (_WateringBtn) {
        UIReactiveExtensions::AddButtonClickListenner(
            *_WateringBtn,
            [weak] {
                if (auto self = weak.lock()) self->StartTask(&WateringController::PourAfterTap).Forget();
            },
            *this, kClickGuardSeconds);
    }
}

void WateringController::Start() {
    std::weak_ptr<WateringController> weak = SharedFromThis<WateringController>();
    LocalStorage::ScbWaterCount()
        .Subscribe([weak](const int& grams) {
            if (auto self = weak.lock(); self && !self->IsDestroyed()) self->OnWaterCount(grams);
        })
        .AddTo(*this);
}

void WateringController::OnWaterCount(int grams) {
    const bool nearlyEmpty = grams <= kOfferBelowOrAt;
    // More than kOfferBelowOrAt grams withdraws a pending video offer; at exactly that amount the
    // offer button still shows.
    if (!nearlyEmpty) ReadyWateringRv = false;
    if (AddButton) AddButton->GetGameObject().SetActive(nearlyEmpty);
    if (RvObj) RvObj->SetActive(nearlyEmpty);
    if (_numText) _numText->SetText(fmt::format("{}g", grams));
}

void WateringController::PlayShower() {
    if (!m_Shower) return;
    try {
        m_Shower->Play();
    } catch (const std::logic_error& error) {
        // An effect without settings is a content fault; the pour goes on without it.
        engine::Debug::LogWarning(error.what());
    }
}

void WateringController::SetTouchEnable(bool enabled) {
    // PourAfterTap reads this same state to decide whether a tap led to a watering, so disabling
    // the button for another reason would look like one.
    if (_WateringBtn) _WateringBtn->SetEnabled(enabled);
}

void WateringController::AddWater() {
    // Adds nothing to the stock: it writes the stored grams on the label again.
    if (_numText) _numText->SetText(fmt::format("{}g", LocalStorage::ScbWaterCount().Value()));
}

engine::Task<> WateringController::PourAfterTap() {
    // The wait lets the rest of the tap's handling finish first, because the test below depends on
    // the button state it leaves behind.
    co_await engine::NextFrame();
    if (IsDestroyed()) co_return;
    // A watering in flight holds the kettle; a tap that sent nothing (no water, the offer
    // pending) or whose request has already failed has left it free.
    if (!_WateringBtn || _WateringBtn->Enabled()) co_return;
    co_await PlayWatering();
}

engine::Task<> WateringController::PlayWatering() {
    auto self = SharedFromThis<WateringController>();  // the sequence runs over several frames
    // If pour 4 is under way when another starts, the number becomes 5. Pour 4 sees the difference
    // after its next delay and ends with FinishPour(false), leaving the icon and the button to
    // pour 5.
    const int pour = ++m_PourGeneration;
    // A newer pour owns the icon; an older one then only counts its watering.
    auto superseded = [this, pour] { return pour != m_PourGeneration; };
    SetTouchEnable(false);
    // Without an icon there is nothing to animate, but the pour still has to pass through
    // FinishPour, which ResetMoveObj calls after its delay.
    if (!_moveObj) {
        co_await ResetMoveObj();
        co_return;
    }
    engine::Transform& icon = *_moveObj;
    // The pour takes the icon over from a return still under way.
    engine::KillTweens(icon.GetGameObject());
    engine::DoLocalMove(icon, kPourPosition, kRiseSeconds);
    engine::DoScale(icon, kPourScale, kRiseSeconds);
    // The tilt is done after 0.5 s, halfway through the rise, so the kettle is already tipped when
    // the shower starts at 1 s.
    engine::DoLocalRotate(icon, kPourTilt, kTiltSeconds);
    co_await engine::Delay(kRiseSeconds);
    if (IsDestroyed()) co_return;
    if (superseded()) {
        FinishPour(false);
        co_return;
    }

    if (auto* audio = AudioManager::Instance()) audio->PlaySound(kPourSound);
    PlayShower();
    engine::DoLocalMoveAxis(icon, engine::Axis::X, kSwayX, kSwaySeconds)
        ->SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo);
    co_await engine::Delay(kShowerSeconds);
    if (IsDestroyed()) co_return;
    if (superseded()) {
        FinishPour(false);
        co_return;
    }

    // Only the shower stops here; the kettle keeps swaying until its tweens are killed below.
    if (m_Shower) m_Shower->Stop();
    co_await engine::Delay(kAfterShowerSeconds);
    if (IsDestroyed()) co_return;
    if (superseded()) {
        FinishPour(false);
        co_return;
    }

    // The sway loops without end and would pull against the way back, so it must be killed before
    // the reset begins.
    engine::KillTweens(icon.GetGameObject());
    // Started without waiting, so the callback below does not have to wait for the half second of
    // the return. A pour superseded earlier has already left and does not run that callback.
    StartTask(&WateringController::ResetMoveObj).Forget();
    if (OnFinishiWatering) OnFinishiWatering();
}

engine::Task<> WateringController::ResetMoveObj() {
    auto self = SharedFromThis<WateringController>();
    // The number is remembered before the delay. If a new pour begins during the return, the
    // comparison at the end fails and the button stays under the new pour's control.
    const int pour = m_PourGeneration;
    if (_moveObj) {
        engine::Transform& icon = *_moveObj;
        engine::DoLocalMove(icon, {0, 0, 0}, kResetSeconds);
        engine::DoLocalRotate(icon, {0, 0, 0}, kResetSeconds);
        engine::DoScale(icon, 1.0f, kResetSeconds);
    }
    co_await engine::Delay(kResetSeconds);
    if (IsDestroyed()) co_return;
    FinishPour(pour == m_PourGeneration);
}

// Each pour that is not cut off by the kettle's destruction ends here once, whether it ran
// through, was superseded or had no icon. `enableButton` is true only for the newest pour; the
// counting below happens either way.
void WateringController::FinishPour(bool enableButton) {
    if (enableButton) {
        m_FinishedGeneration = m_PourGeneration;
        // A fruiting tree must be picked before the next watering.
        auto* app = engine::Application::Current();
        auto* tree = app ? app->Scenes().FindFirstObjectOfType<TreeBeManager>() : nullptr;
        // With no tree in the loaded scenes the button is simply freed. With a fruiting tree it
        // stays disabled, and this method does not come back to it.
        if (!tree || tree->CurType() != TreeStateType::TreeFruit) SetTouchEnable(true);
    }
    // Waterings count only while no drop waits and the counter has not passed its cap. The write
    // also reaches the drop spawner, which subscribes to this value: going from 4 to 5 makes it
    // reset the counter to 0 and bring a new batch.
    if (LocalStorage::ScbLocalWatering().Value() <= kLocalWateringCap &&
        LocalStorage::ScbLocalWaterItemCount().Value() == 0) {
        LocalStorage::ScbLocalWatering().SetValue(LocalStorage::ScbLocalWatering().Value() + 1);
    }
}

void WateringController::OnClickAddWaterBtn() {
    // The same amount is offered until a video has paid it.
    if (_waterRwardNum == 0) _waterRwardNum = UniformDraw::Int(kMinOffer, kMaxOffer);
    std::weak_ptr<WateringController> weak = SharedFromThis<WateringController>();
    RedeemController::Instance()->OpenCommonUIItemPopup(
        RewardType::Water, _waterRwardNum,
        [weak] {
            if (auto self = weak.lock()) self->StartTask(&WateringController::OnAdReward).Forget();
        },
        kOfferPlacement);
}

engine::Task<> WateringController::OnAdReward() {
    auto self = SharedFromThis<WateringController>();
    const int offer = _waterRwardNum;
    // An offer that was already paid has been set to 0, so a late callback submits nothing.
    if (offer <= 0) co_return;
    auto reply = co_await ServerManager::RewardSubmitPost(kServerWater, offer, kVideoWaterSource);
    if (!reply) {
        // Not paid (the submit has told the player of a network failure): the same offer
        // stays for another try.
        engine::Debug::LogWarning(fmt::format("the kettle's {} g for a video were not paid", offer));
        co_return;
    }
    // Reached only after a successful reply. Clearing the amount here makes the next tap draw a
    // new offer; clearing it before the submit would lose the player's offer on a failure.
    ReadyWateringRv = false;
    _waterRwardNum = 0;
    EventAnalysisUtil::TraceVEvent(EventKeys::CUS_AD_SUCCESS_RV_KETTLE, EventObject(CommonAdArgs(kEventLabel)),
                                   EventPlatform::All);
}

void WateringController::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<WateringController>("WateringController")
        .Field("MoveRoot", &WateringController::MoveRoot)
        .Field("RvObj", &WateringController::RvObj)
        .Field("AddButton", &WateringController::AddButton)
        .Field("WaterEndObj", &WateringController::WaterEndObj)
        .Field("WaterStartObj", &WateringController::WaterStartObj)
        .Field("ReadyWateringRv", &WateringController::ReadyWateringRv);
}
