/*
 * Shows one task as labels and a bar that runs to the task's share of days. initUI stores the
 * values, writes the labels and ends in the virtual updateUI, which starts the bar from the stored
 * days; a derived row adds its own refresh there. Rows are reused, so initUI can run many times on
 * the same object.
 */
#include "client/rewards/signin/SignInRedPackItem.h"

#include <algorithm>

#include <fmt/format.h>

#include "client/rewards/signin/RedPackText.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// The fields are stored before updateUI runs because that call, overrides included, reads them
// back. rewardCash is in fen: 35 shows as "0.35元".
void SignInRedPackItem::initUI(int id, const std::string& taskTitle, int clockInDay, int needDay, int rewardCash,
                               int status, const std::string& describe) {
    _id = id;
    _title = taskTitle;
    _clock_in_day = clockInDay;
    _need_day = needDay;
    _reward_cash = rewardCash;
    _status = status;
    if (title) title->SetText(taskTitle);
    if (progressBarNumber) progressBarNumber->SetText(fmt::format("{}/{}", clockInDay, needDay));
    if (description) description->SetText(describe);
    if (redPackAmount) redPackAmount->SetText(RedPackText::Yuan(rewardCash) + "元");
    // A reused row starts veiled again; the page lifts the veil of the first task ahead.
    if (shadow) shadow->SetActive(true);
    updateUI();
}

void SignInRedPackItem::updateUI() {
    progressBarAnimation();
}

float SignInRedPackItem::ProgressOf(int clockInDay, int needDay) {
    // A need of 0 or less counts as done, which also keeps the division off zero. 3 of 7 days
    // gives about 0.43, 9 of 7 gives 1, and negative days give 0.
    if (needDay <= 0 || clockInDay >= needDay) return 1.0f;
    return std::max(0.0f, static_cast<float>(clockInDay) / static_cast<float>(needDay));
}

void SignInRedPackItem::progressBarAnimation() {
    if (!progressBar) return;
    // Ends a fill still running from an earlier call, so two tweens do not drive the same bar.
    engine::KillTweens(progressBar->GetGameObject());
    engine::DoFillAmount(*progressBar, ProgressOf(_clock_in_day, _need_day), kProgressSeconds)
        ->SetEase(engine::Ease::Linear);
}

void SignInRedPackItem::hideShadow() {
    if (shadow) shadow->SetActive(false);
}

void SignInRedPackItem::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<SignInRedPackItem>("SignInRedPackItem")
        .Base<engine::Behaviour>()
        .Field("title", &SignInRedPackItem::title)
        .Field("progressBar", &SignInRedPackItem::progressBar)
        .Field("progressBarNumber", &SignInRedPackItem::progressBarNumber)
        .Field("description", &SignInRedPackItem::description)
        .Field("redPackAmount", &SignInRedPackItem::redPackAmount)
        .Field("shadow", &SignInRedPackItem::shadow);
}
