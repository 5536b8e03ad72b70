/*
 * Drives a sign-in from click to reward. OnSignClicked locks the button, the AdsButton on the same
 * object reports the watched video, and OnAdRewarded then asks the server to sign in. The page's
 * first data and the sign-in answer both end in ShowSigned, which sets the day marks and the
 * button. On success the owner hears of the new counts through DrawsChanged and then SignEnd.
 */
#include "client/game/getphone/Content1.h"

#include <string>

#include "client/ads/EventAnalysisUtil.h"
#include "client/ads/EventArgsRecords.h"
#include "client/ads/EventKeys.h"
#include "client/framework/UIBlock.h"
#include "client/framework/UIReactiveExtensions.h"
#include "client/framework/UIToastPopup.h"
#include "client/game/getphone/GetPhoneView.h"
#include "client/rewards/AdsButton.h"
#include "client/server/ServerManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void Content1::Awake() {
    dayItems.clear();
    for (int day = 1; day <= kDays; ++day) {
        // A day that is not found is stored as null, so that index i still means day i + 1; users
        // of the list skip nulls.
        dayItems.push_back(GetGameObject().Find("day" + std::to_string(day)));
    }
    if (!signBtn) return;
    std::weak_ptr<Content1> weak = SharedFromThis<Content1>();
    if (auto* ads = signBtn->GetGameObject().GetComponent<AdsButton>()) {
        ads->OnAdRewarded = [weak] {
            if (auto self = weak.lock()) self->StartTask(&Content1::OnAdRewarded).Forget();
        };
    }
    UIReactiveExtensions::AddButtonClickListenner(
        *signBtn,
        [weak] {
            if (auto self = weak.lock()) self->OnSignClicked();
        },
        *this, GetPhoneView::kClickGuardSeconds);
}

void Content1::ShowSigned(int canSignIn, int signInDays) {
    // Also ends the lock set by OnSignClicked: after a successful sign-in the server's flag alone
    // decides whether the button works again.
    if (signBtn) signBtn->SetInteractable(canSignIn == 1);
    for (size_t i = 0; i < dayItems.size(); ++i) {
        if (!dayItems[i]) continue;
        // Indexes start at 0, so signInDays of 3 marks indexes 0 to 2, which are day1 to day3, and
        // clears the rest.
        if (auto* done = dayItems[i]->Find("done")) done->SetActive(static_cast<int>(i) < signInDays);
    }
}

void Content1::Init(const PhoneInfoResponse& info) {
    const auto& rewards = info.config.sign_in_rewards;
    // Stops at the shorter of the two lists; days without a configured reward keep the text they
    // had.
    for (size_t i = 0; i < dayItems.size() && i < rewards.size(); ++i) {
        if (!dayItems[i]) continue;
        if (auto* num = dayItems[i]->Find("num")) {
            if (auto* label = num->GetComponent<engine::Text>()) {
                label->SetText(std::to_string(rewards[i].reward_phone_debris_count));
            }
        }
    }
    ShowSigned(info.can_sign_in, info.sign_in_days);
}

// The sign-in answer is used only for marks and button; the rewards per day stay as the first Init
// wrote them.
void Content1::Init(const SignInResponse& info) {
    ShowSigned(info.can_sign_in, info.sign_in_days);
}

void Content1::OnSignClicked() {
    GetPhoneView::PlayClick();
    if (signBtn) signBtn->SetInteractable(false);
}

engine::Task<> Content1::OnAdRewarded() {
    UIBlock::OpenBlock();
    ServerResponse<SignInResponse> reply;
    try {
        reply = co_await ServerManager::GetSignIn();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("collect-phone sign-in failed: ") + e.what());
        // Each way out after OpenBlock has to close the block, or input would stay blocked. The
        // button is enabled again too, because the click had disabled it.
        UIBlock::CloseBlock();
        if (signBtn) signBtn->SetInteractable(true);
        UIToastPopup::Show(kFailedToast);
        co_return;
    }
    EventAnalysisUtil::TraceVEvent(EventKeys::CUS_PHSIGNIN_BUTTON_CLICK, EventObject(Uid_Fruit_Cash_TreeageArgs()),
                                   EventPlatform::All);
    // Comes before the destroyed check, since the block must be lifted even when this component is
    // gone.
    UIBlock::CloseBlock();
    if (IsDestroyed()) co_return;
    // An answer can arrive and still be a refusal: a code other than 0, or no data, is treated
    // like a failed request.
    if (reply.code != 0 || !reply.data) {
        if (signBtn) signBtn->SetInteractable(true);
        UIToastPopup::Show(kFailedToast);
        co_return;
    }
    Init(*reply.data);
    if (DrawsChanged) DrawsChanged(reply.data->draw_count, reply.data->today_can_draw_count);
    if (SignEnd) SignEnd(reply.data->phone_debris_count);
}

void Content1::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<Content1>("Content1").Base<engine::Behaviour>().Field("signBtn", &Content1::signBtn);
}
