/*
 * Shows one milestone and turns taps on it into calls on its page. The page fills a new row with
 * initUI, then sets treeAge and redraws the bar. The row keeps its status, so that enabling or
 * refreshing it can apply the same buttons and red packet again. It holds its page weakly: a tap
 * on collect runs as a task of the page, and the go button closes the page.
 */
#include "client/game/treeage/TreeAgeItem.h"

#include <algorithm>

#include "client/framework/UIReactiveExtensions.h"
#include "client/game/AudioManager.h"
#include "client/game/treeage/UITreeAge.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

constexpr float kRowButtonGuardSeconds = 0.5f;

void SetShown(engine::Component* component, bool shown) {
    if (component) component->GetGameObject().SetActive(shown);
}

}  // namespace

// A total of 30 against 120 gives 0.25. The casts keep the division from dropping the fraction.
float TreeAgeItem::FillFor(int total, int goal) {
    if (goal <= 0 || total >= goal) return 1.0f;  // a goal of nothing is reached at once
    if (total <= 0) return 0.0f;
    return static_cast<float>(total) / static_cast<float>(goal);
}

// -5 of 100 gives "0/100" and 150 of 100 gives "100/100". The inner max keeps the upper bound from
// falling below the lower one, which std::clamp does not allow.
std::string TreeAgeItem::ProgressTextFor(int total, int goal) {
    return std::to_string(std::clamp(total, 0, std::max(goal, 0))) + "/" + std::to_string(goal);
}

void TreeAgeItem::Awake() {
    // Weak, so that a handler kept by a button does not keep the row alive.
    std::weak_ptr<TreeAgeItem> weak = SharedFromThis<TreeAgeItem>();
    if (canGetButton) {
        UIReactiveExtensions::AddButtonClickListenner(
            *canGetButton,
            [weak] {
                if (auto self = weak.lock()) self->OnGetButtonClicked();
            },
            *this, kRowButtonGuardSeconds);
    }
    if (goAndFinishButton) {
        UIReactiveExtensions::AddButtonClickListenner(
            *goAndFinishButton,
            [weak] {
                if (auto self = weak.lock()) self->OnGoAndFinishClicked();
            },
            *this, kRowButtonGuardSeconds);
    }
}

void TreeAgeItem::OnEnable() {
    if (_goal == 0 && _id == 0) return;  // the hidden template, or a row not set up yet
    updateProgressBar();
    updateButtonStatus(_buttonStatus);
}

// The reward comes in two forms: the text is what the player sees, the number goes to OnGetReward.
void TreeAgeItem::initUI(int id, int goal, std::string rewardAmountText, int rewardAmount, int buttonStatus) {
    _id = id;
    _goal = goal;
    _rewardAmountText = std::move(rewardAmountText);
    _rewardAmount = rewardAmount;
    _buttonStatus = buttonStatus;
    if (description) description->SetText("产奶达到" + std::to_string(goal) + "斤");
    if (rewardText) rewardText->SetText(_rewardAmountText + "元");
    if (rewardTextOpened) rewardTextOpened->SetText(_rewardAmountText + "元");
    updateProgressBar();
    updateButtonStatus(buttonStatus);
}

void TreeAgeItem::updateProgressBar() {
    if (progressText) progressText->SetText(ProgressTextFor(treeAge, _goal));
    if (!fillBar) return;
    // A refresh can come while the last fill still runs; ending that one first keeps two tweens
    // from driving the same bar.
    engine::KillTweens(fillBar->GetGameObject());
    engine::DoFillAmount(*fillBar, FillFor(treeAge, _goal), kFillSeconds)->SetEase(engine::Ease::Linear);
}

void TreeAgeItem::updateButtonStatus(int status) {
    // Stored before the range check, so ButtonStatus returns an unknown state too.
    _buttonStatus = status;
    if (status < 0 || status > 2) return;  // an unknown state keeps the row as laid out
    // Status 1, for example, shows the collect button and the closed packet and hides the other
    // three objects.
    SetShown(goAndFinishButton.get(), status == 0);
    SetShown(canGetButton.get(), status == 1);
    if (hasGotButtion) hasGotButtion->SetActive(status == 2);
    if (openRedPocket) openRedPocket->SetActive(status == 2);
    if (closeRedPocket) closeRedPocket->SetActive(status != 2);
}

// Moving to status 2 hides the collect button, so the row offers no second request.
void TreeAgeItem::OnGetButtonClicked() {
    if (auto* audio = AudioManager::Instance()) audio->PlaySound("Game/Audios/sound_click.mp3");
    if (auto page = uiTreeAge.lock()) page->StartTask(&UITreeAge::OnGetReward, _id, _rewardAmount).Forget();
    // Shown as collected at once; a failed collection shows so until the page opens again.
    updateButtonStatus(2);
}

void TreeAgeItem::OnGoAndFinishClicked() {
    if (auto* audio = AudioManager::Instance()) audio->PlaySound("Game/Audios/sound_click.mp3");
    if (auto page = uiTreeAge.lock()) page->Close();
}

// uiTreeAge and treeAge are absent here because the page sets them at run time.
void TreeAgeItem::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<TreeAgeItem>("TreeAgeItem")
        .Field("description", &TreeAgeItem::description)
        .Field("rewardText", &TreeAgeItem::rewardText)
        .Field("rewardTextOpened", &TreeAgeItem::rewardTextOpened)
        .Field("openRedPocket", &TreeAgeItem::openRedPocket)
        .Field("closeRedPocket", &TreeAgeItem::closeRedPocket)
        .Field("goAndFinishButton", &TreeAgeItem::goAndFinishButton)
        .Field("canGetButton", &TreeAgeItem::canGetButton)
        .Field("hasGotButtion", &TreeAgeItem::hasGotButtion)
        .Field("fillBar", &TreeAgeItem::fillBar)
        .Field("progressText", &TreeAgeItem::progressText);
}
