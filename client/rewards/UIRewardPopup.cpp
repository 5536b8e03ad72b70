/*
 * Shows an earned reward and hands it to the server when the player closes the popup. OnCreate
 * unpacks the arguments, and InitStatus picks the icon, the amount text and one of two labels from
 * the kind. The close click starts OnCloseClicked, a coroutine that outlives the page on screen:
 * it closes first, then submits, then reports to closeAction. The reward fields are still read
 * after Close, so the object has to stay alive until the coroutine ends.
 */
#include "client/rewards/UIRewardPopup.h"

#include <fmt/format.h>

#include "client/ads/AdsHelper.h"
#include "client/framework/UIReactiveExtensions.h"
#include "client/game/AudioManager.h"
#include "client/rewards/RewardPopupArgs.h"
#include "client/server/ServerManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

constexpr float kRewardPopSeconds = 0.3f;

// Without an AudioManager instance the sound is skipped.
void PlayRewardPopupSound(const char* path) {
    if (auto* audio = AudioManager::Instance()) audio->PlaySound(path);
}

}  // namespace

void UIRewardPopup::Awake() {
    m_NativeShowed = false;
    if (MainContent) MainContent->SetLocalScale({0, 0, 0});
    if (closeButton) {
        // Held weakly by the click handler; OnCloseClicked takes its own strong reference once it
        // runs.
        std::weak_ptr<UIRewardPopup> weak = SharedFromThis<UIRewardPopup>();
        UIReactiveExtensions::AddButtonClickListenner(
            *closeButton,
            [weak] {
                // A click handler cannot wait for the server, so the task is left to finish by
                // itself.
                if (auto self = weak.lock()) self->OnCloseClicked().Forget();
            },
            *this, kClickGuardSeconds);
    }
    PlayRewardPopupSound("Game/Audios/sound_boom.mp3");
}

void UIRewardPopup::OnCreate(const UIArgs& objects) {
    UIBasePage::OnCreate(objects);
    curType = RewardPopupArgs::TypeAt(objects, kPagePath);
    rewardNum = RewardPopupArgs::IntAt(objects, 1, "amount", kPagePath);
    closeAction = RewardPopupArgs::CallbackAt<std::function<void(bool)>>(objects, 2, kPagePath);
    rewardSourceId = RewardPopupArgs::IntAt(objects, 3, "reward source", kPagePath);
    // Depends on curType and rewardNum, so it follows the parsing above.
    InitStatus();
    if (MainContent) {
        // Starts the pop from zero on each OnCreate, whatever scale an earlier one left behind.
        MainContent->SetLocalScale({0, 0, 0});
        engine::DoScale(*MainContent, 1.0f, kRewardPopSeconds)->SetEase(engine::Ease::OutBack);
    }
}

void UIRewardPopup::InitStatus() {
    // Shared by the kinds below; icon and text are each optional in the template, and a missing
    // one is skipped.
    auto show = [this](const std::shared_ptr<engine::Sprite>& sprite, std::string amount) {
        if (icon) icon->sprite = sprite;
        if (numText) numText->SetText(std::move(amount));
    };
    switch (curType) {
        case RewardType::Water:
            // An amount of 20 reads "X20".
            show(WaterIcon, fmt::format("X{}", rewardNum));
            break;
        case RewardType::Cash:
        case RewardType::ClockInReward_Cash:
            show(CashIcon, RewardPopupArgs::YuanText(rewardNum) + "元");
            break;
        case RewardType::Fruit:
        case RewardType::LotteryFruit:
        case RewardType::ClockInReward_Fruit:
            show(FruitIcon, fmt::format("X{}", rewardNum));
            break;
        // Has no picture or amount of its own here, so icon and text stay as they are.
        case RewardType::DoubleCard:
            break;
    }
    // The two clock-in kinds show confirmText and the rest show getText, so the two labels are
    // never switched on together. ClockInReward_Cash, for example, hides getText and shows
    // confirmText.
    const bool confirm = curType == RewardType::ClockInReward_Cash || curType == RewardType::ClockInReward_Fruit;
    if (getText) getText->SetActive(!confirm);
    if (confirmText) confirmText->SetActive(confirm);
}

engine::Task<> UIRewardPopup::OnCloseClicked() {
    auto self = SharedFromThis<UIRewardPopup>();  // keeps the popup's memory valid
    PlayRewardPopupSound("Game/Audios/sound_click.mp3");
    Close();  // leaves the screen now, before the server answers; OnClose removes the native ad
    const auto serverType = ServerRewardTypeOf(curType);
    // A kind with no server counterpart ends here: nothing is submitted and closeAction is not
    // called.
    if (!serverType) co_return;
    auto reply = co_await ServerManager::RewardSubmitPost(*serverType, rewardNum, rewardSourceId);
    // An empty reply is passed on as false, so the opener hears of a failed submit as well as of a
    // successful one.
    if (closeAction) closeAction(reply.has_value());  // runs on the opener's side
}

void UIRewardPopup::OnClose() {
    AdsHelper::Instance()->RemoveNativeAd(nativePlacement);
}

void UIRewardPopup::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UIRewardPopup>("UIRewardPopup")
        .Base<UIBasePage>()
        .Field("MainContent", &UIRewardPopup::MainContent)
        .Field("closeButton", &UIRewardPopup::closeButton)
        .Field("nativeBG", &UIRewardPopup::nativeBG)
        .Field("icon", &UIRewardPopup::icon)
        .Field("numText", &UIRewardPopup::numText)
        .Field("WaterIcon", &UIRewardPopup::WaterIcon)
        .Field("CashIcon", &UIRewardPopup::CashIcon)
        .Field("FruitIcon", &UIRewardPopup::FruitIcon)
        .Field("getText", &UIRewardPopup::getText)
        .Field("confirmText", &UIRewardPopup::confirmText)
        .Field("nativePlacement", &UIRewardPopup::nativePlacement);
}
