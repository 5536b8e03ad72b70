/*
 * Extends the ladder row with a get button driven by the task's reward status. A press goes
 * through OnGetRewardClicked to the open page, which sends the request and then reloads; the
 * reload comes back through initUI with the server's status.
 */
#include "client/rewards/signin/SignInRedPackItemCurrent.h"

#include "client/framework/UIReactiveExtensions.h"
#include "client/rewards/signin/UISignInRedPack.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

void SignInRedPackItemCurrent::Awake() {
    if (!getButton) return;
    // The listener holds the row weakly, so the button does not keep the row alive and a press
    // after the row is gone does nothing.
    std::weak_ptr<SignInRedPackItemCurrent> weak = SharedFromThis<SignInRedPackItemCurrent>();
    UIReactiveExtensions::AddButtonClickListenner(
        *getButton,
        [weak] {
            if (auto self = weak.lock()) self->OnGetRewardClicked();
        },
        *this, UISignInRedPack::kClickGuardSeconds);
}

void SignInRedPackItemCurrent::initUI(int id, const std::string& taskTitle, int clockInDay, int needDay, int rewardCash,
                                      int status, int withdrawLoseTime, int wheelStatus, int rewardStatus,
                                      const std::string& withdrawAmountText, const std::string& describe) {
    // Set before the base initUI, whose virtual updateUI call lands in this class and reads
    // _reward_status; set afterwards, the button would follow the previous task's state.
    withdraw_lose_time = withdrawLoseTime;
    wheel_status = wheelStatus;
    _reward_status = rewardStatus;
    withdraw_amount_text = withdrawAmountText;
    SignInRedPackItem::initUI(id, taskTitle, clockInDay, needDay, rewardCash, status, describe);
    hideShadow();  // the task in progress is never veiled
}

void SignInRedPackItemCurrent::updateUI() {
    SignInRedPackItem::updateUI();
    if (getButton) getButton->GetGameObject().SetActive(_reward_status == 1);
}

void SignInRedPackItemCurrent::OnGetRewardClicked() {
    UISignInRedPack::PlayClick();
    if (auto* page = UISignInRedPack::FindOpen()) page->OnGetRewardButtonClicked(_id);
    // Cleared locally so that updateUI hides the button; an initUI with a reward status of 1
    // brings it back.
    _reward_status = 0;
    updateUI();
}

void SignInRedPackItemCurrent::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<SignInRedPackItemCurrent>("SignInRedPackItemCurrent")
        .Base<SignInRedPackItem>()
        .Field("getButton", &SignInRedPackItemCurrent::getButton);
}
