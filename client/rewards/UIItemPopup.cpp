/*
 * Presents a reward offer, carries the result of the rewarded video to the opener and swaps a
 * native ad in when one is ready. Awake wires the two buttons, OnCreate unpacks the arguments, and
 * InitStatus turns the kind into icon, texts and ad settings. Update polls the bridge until the
 * native ad has been shown once. Both ways out go through Close, but only OnAdReward goes on to
 * call closeAction.
 */
#include "client/rewards/UIItemPopup.h"

#include <fmt/format.h>

#include "client/ads/AdsHelper.h"
#include "client/ads/Bridge.h"
#include "client/framework/UIReactiveExtensions.h"
#include "client/game/AudioManager.h"
#include "client/rewards/AdsButton.h"
#include "client/rewards/RewardPopupArgs.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

constexpr float kItemPopSeconds = 0.3f;

// Without an AudioManager instance the sound is skipped, so the popup also works where no audio is
// set up.
void PlayItemPopupSound(const char* path) {
    if (auto* audio = AudioManager::Instance()) audio->PlaySound(path);
}

}  // namespace

void UIItemPopup::Awake() {
    m_NativeShowed = false;
    if (MainContent) MainContent->SetLocalScale({0, 0, 0});
    PlayItemPopupSound("Game/Audios/sound_boom.mp3");
    // The popup owns AdsButton, and AdsButton stores the handler below; a strong pointer in it
    // would form a cycle that keeps both alive.
    std::weak_ptr<UIItemPopup> weak = SharedFromThis<UIItemPopup>();
    if (AdsButton) {
        AdsButton->ShouldShowAd = [] { return true; };
        AdsButton->OnAdRewarded = [weak] {
            if (auto self = weak.lock()) self->OnAdReward();
        };
    }
    if (closeButton) {
        UIReactiveExtensions::AddButtonClickListenner(
            *closeButton,
            [weak] {
                if (auto self = weak.lock()) self->Close();
            },
            *this, 0.5f);
    }
}

void UIItemPopup::OnCreate(const UIArgs& objects) {
    UIBasePage::OnCreate(objects);
    curType = RewardPopupArgs::TypeAt(objects, kPagePath);
    rewardNum = RewardPopupArgs::IntAt(objects, 1, "amount", kPagePath);
    closeAction = RewardPopupArgs::CallbackAt<std::function<void()>>(objects, 2, kPagePath);
    // Cleared first so that a placement from an earlier OnCreate cannot carry over when this one
    // passes none.
    m_adPlacement.clear();
    // An absent or empty argument means no placement, while a value of another type throws. The
    // match is exact: a string literal stored as const char* is refused, only a std::string
    // passes. The message counts from one, so its argument 4 is objects[3].
    if (objects.size() > 3 && objects[3].has_value()) {
        if (const auto* placement = std::any_cast<std::string>(&objects[3]))
            m_adPlacement = *placement;
        else
            throw std::invalid_argument(std::string(kPagePath) + ": open argument 4 must be the ad placement");
    }
    // Reads curType, rewardNum and m_adPlacement, so it has to come after all the argument
    // parsing.
    InitStatus();
    if (MainContent) {
        // Back to zero so that the pop runs its full range; OutBack carries the scale a little
        // past 1 before it settles there.
        MainContent->SetLocalScale({0, 0, 0});
        engine::DoScale(*MainContent, 1.0f, kItemPopSeconds)->SetEase(engine::Ease::OutBack);
    }
}

void UIItemPopup::InitStatus() {
    // With no placement given, the button keeps the one it already has.
    if (!m_adPlacement.empty() && AdsButton) AdsButton->adPlacement = m_adPlacement;
    switch (curType) {
        case RewardType::Water:
            if (AdsButton) AdsButton->fucType = AdsButton::FunctionType::WATER;
            if (icon) icon->sprite = WaterIcon;
            if (wrdText) wrdText->SetText("看完视频领取奖励牧草");
            // An amount of 20 reads "+ 20g"; fruit shows the same form without the unit.
            if (numText) numText->SetText(fmt::format("+ {}g", rewardNum));
            break;
        case RewardType::Fruit:
            if (icon) icon->sprite = FruitIcon;
            if (wrdText) wrdText->SetText("看完视频领取奖励牛奶");
            if (numText) numText->SetText(fmt::format("+ {}", rewardNum));
            break;
        case RewardType::Cash:
            if (AdsButton) AdsButton->fucType = AdsButton::FunctionType::TREASURE;
            if (icon) icon->sprite = CashIcon;
            if (wrdText) wrdText->SetText("看完视频领取奖励现金");
            if (numText) numText->SetText(fmt::format("+ {}元", RewardPopupArgs::YuanText(rewardNum)));
            break;
        // Other kinds keep whatever icon and texts are already there, and OnAdReward does not call
        // the opener for them either.
        default:
            break;
    }
}

void UIItemPopup::Update() {
    // The flag limits this to one native ad, and the closed check keeps an ad from appearing after
    // OnClose has removed the placement.
    if (m_NativeShowed || IsClosed()) return;
    auto* bridge = Bridge::Instance();
    // No bridge yet, or no ad loaded: nothing changes, and the next Update asks again.
    if (bridge == nullptr || !bridge->IsAdReady(nativePlacement, BridgeAdType::Native)) return;
    m_NativeShowed = true;
    // The placeholder goes only once an ad is ready, so the area is not left blank while waiting.
    if (nativeBG) nativeBG->SetActive(false);
    AdsHelper::Instance()->ShowNativeAd(nativePlacement);
}

void UIItemPopup::OnAdReward() {
    auto self = SharedFromThis<UIItemPopup>();  // the callback may open pages over this one
    Close();                                    // OnClose removes the native ad before the opener hears of the reward
    // Any other kind just closes, and its callback is dropped without a call.
    const bool pays = curType == RewardType::Water || curType == RewardType::Cash || curType == RewardType::Fruit;
    if (pays && closeAction) closeAction();
}

void UIItemPopup::OnClose() {
    PlayItemPopupSound("Game/Audios/sound_click.mp3");
    // Called whether or not Update ever showed an ad; m_NativeShowed is not consulted.
    AdsHelper::Instance()->RemoveNativeAd(nativePlacement);
}

void UIItemPopup::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UIItemPopup>("UIItemPopup")
        .Base<UIBasePage>()
        .Field("MainContent", &UIItemPopup::MainContent)
        .Field("closeButton", &UIItemPopup::closeButton)
        .Field("AdsButton", &UIItemPopup::AdsButton)
        .Field("nativeBG", &UIItemPopup::nativeBG)
        .Field("icon", &UIItemPopup::icon)
        .Field("numText", &UIItemPopup::numText)
        .Field("wrdText", &UIItemPopup::wrdText)
        .Field("WaterIcon", &UIItemPopup::WaterIcon)
        .Field("CashIcon", &UIItemPopup::CashIcon)
        .Field("FruitIcon", &UIItemPopup::FruitIcon)
        .Field("nativePlacement", &UIItemPopup::nativePlacement);
}
