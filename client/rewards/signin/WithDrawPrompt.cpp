/*
 * Shows one of four panels for the wheel and withdrawal state of the current task, and runs the
 * countdown of an open withdrawal chance. The page calls updateInfo, which stores the values and
 * calls Render; Render picks the panel by _status and starts or stops the timer. The loop in
 * StartTik is steered through _totalSec, _timerStarted and _shouldStop, so that one loop serves
 * successive updates. When time runs out or a withdrawal succeeds, the prompt changes its own
 * state first and then asks the page to reload.
 */
#include "client/rewards/signin/WithDrawPrompt.h"

#include <fmt/format.h>

#include "client/framework/UIManager.h"
#include "client/framework/UIReactiveExtensions.h"
#include "client/framework/UIToastPopup.h"
#include "client/rewards/signin/UISignInRedPack.h"
#include "client/server/ServerManager.h"
#include "client/server/SyncTime.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/async/Awaitables.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

// StartTik takes one second off _totalSec per tick, so this has to stay at one second for the
// shown time to be true.
constexpr double kTickSeconds = 1.0;

}  // namespace

void WithDrawPrompt::Awake() {
    std::weak_ptr<WithDrawPrompt> weak = SharedFromThis<WithDrawPrompt>();
    if (WithDrawButton) {
        UIReactiveExtensions::AddButtonClickListenner(
            *WithDrawButton,
            [weak] {
                if (auto self = weak.lock()) self->OnWithdrawButtonClicked();
            },
            *this, UISignInRedPack::kClickGuardSeconds);
    }
    if (lotteryButton) {
        UIReactiveExtensions::AddButtonClickListenner(
            *lotteryButton,
            [weak] {
                if (auto self = weak.lock()) self->OnLotteryButtonClicked();
            },
            *this, UISignInRedPack::kClickGuardSeconds);
    }
}

void WithDrawPrompt::OnDestroy() {
    // The page holds this prompt through a shared pointer, so the prompt gives up its own hold on
    // the page; otherwise the two could keep each other alive.
    uISignInRedPack.reset();
}

// Minutes are not split into hours: 90 seconds gives 01:30 and 3600 gives 60:00.
std::string WithDrawPrompt::CountdownText(const std::string& amount, int secondsLeft) {
    return fmt::format("恭喜获得{}元提现机会，{:02}:{:02}后失效", amount, secondsLeft / 60, secondsLeft % 60);
}

// The amount and the deadline are stored before Render because Render may start the countdown,
// which reads both.
void WithDrawPrompt::updateInfo(const std::string& withdrawAmount, int withDrawLoseTime, int status) {
    _withdrawAmount = withdrawAmount;
    _withdraw_lose_time = withDrawLoseTime;
    _status = status;
    Render();
}

void WithDrawPrompt::Render() {
    auto show = [](const std::shared_ptr<engine::GameObject>& panel, bool on) {
        if (panel) panel->SetActive(on);
    };
    switch (_status) {
        case kNotUnlocked:
        case kMaySpin:
        case kSpun:
        case kWithdrawOpen:
            // Each panel is compared with the same _status, so exactly one of the four conditions
            // holds and the other panels are switched off.
            show(NotUnlockedPrompt, _status == kNotUnlocked);
            show(LotteryPrompt, _status == kMaySpin);
            show(NotGetRewardPrompt, _status == kSpun);
            show(GetWithdrawPrompt, _status == kWithdrawOpen);
            break;
        default:
            // Returning here also skips the timer code below, so a countdown already running goes
            // on.
            return;  // a status this client does not know leaves the prompt as it was
    }
    if (_status == kWithdrawOpen) {
        if (WithDrawButton) WithDrawButton->SetInteractable(true);
        // May call Render again when the deadline has passed. That nested call has status
        // kNotUnlocked and does not come back here, so the recursion ends.
        startTimer();
    } else if (_timerStarted) {
        stopTimer();  // the chance is no longer shown: its countdown must not reload the page
    }
}

void WithDrawPrompt::startTimer() {
    const SyncTime* clock = ServerManager::ServerTime();
    const long long now = clock ? clock->NowStamp() : 0;
    // The deadline is a stamp on the server's clock, in seconds: a deadline of 1000 at time 910
    // leaves 90, shown as 01:30.
    _totalSec = static_cast<int>(_withdraw_lose_time - now);
    if (_totalSec < 0) {
        // The chance has already lapsed. Render then hides its panel and, if a loop is still
        // running, tells it to stop.
        _status = kNotUnlocked;
        Render();
        return;
    }
    if (!_timerStarted) {
        // Set before the task starts because StartTik clears it on finishing; set afterwards, it
        // could stay true with no loop behind it.
        _timerStarted = true;
        StartTask(&WithDrawPrompt::StartTik).Forget();
    } else {
        _shouldStop = false;  // a loop already running goes on with the new seconds left
    }
}

// The single countdown loop. A stop is noticed when the loop next wakes, up to a tick later; if
// startTimer runs before that, it lowers the flag and the same loop carries on.
engine::Task<> WithDrawPrompt::StartTik() {
    // Ties the waits below to the life of this object, so the loop does not outlive the prompt.
    auto token = DestroyCancellationToken();
    _shouldStop = false;
    if (timeText) timeText->GetGameObject().SetActive(true);
    if (_totalSec <= 0) {
        if (timeText) timeText->GetGameObject().SetActive(false);
        _timerStarted = false;
        co_return;
    }
    while (_totalSec > 0) {
        if (_shouldStop) {
            _timerStarted = false;
            co_return;
        }
        // Written before the decrement: a count of 2 shows 00:02, then 00:01, and runs out after
        // the second wait.
        if (timeText) timeText->SetText(CountdownText(_withdrawAmount, _totalSec));
        --_totalSec;
        co_await engine::Delay(kTickSeconds, token);
    }
    // A stop can arrive during the last wait, when _totalSec is already 0 and the check inside the
    // loop is not reached. Without this one, a cancelled countdown would still reload the page.
    if (_shouldStop) {
        _timerStarted = false;
        co_return;
    }
    _status = kSpun;
    // _timerStarted is still true here, so Render raises _shouldStop; StartTik lowers it again at
    // its next start.
    Render();
    if (uISignInRedPack) uISignInRedPack->fullyUpdateList();
    _timerStarted = false;
}

void WithDrawPrompt::stopTimer() {
    _shouldStop = true;
}

void WithDrawPrompt::OnLotteryButtonClicked() {
    UISignInRedPack::PlayClick();
    // Goes through the page, which gives the wheel the current task's id before showing it.
    if (uISignInRedPack) uISignInRedPack->OnLotteryButtonClicked();
}

// Called by the page when the wheel ends. It shows the spun state without waiting for the server,
// and the next updateInfo overwrites it.
void WithDrawPrompt::OnLotteryClose() {
    _status = kSpun;
    Render();
}

void WithDrawPrompt::OnWithdrawButtonClicked() {
    UISignInRedPack::PlayClick();
    StartTask(&WithDrawPrompt::submitWithdraw).Forget();
    if (uISignInRedPack) uISignInRedPack->fullyUpdateList();
    // Blocks further presses until Render next shows kWithdrawOpen, which makes the button
    // interactable again.
    if (WithDrawButton) WithDrawButton->SetInteractable(false);
}

// Posts the withdrawal and maps the reply code to a message. Only code 0 changes _status; the
// other codes leave the panel as it is, and a thrown error is logged without a toast.
engine::Task<> WithDrawPrompt::submitWithdraw() {
    ServerResponse<ClockInWithdraw> reply;
    try {
        reply = co_await ServerManager::PostClockInWithdraw();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("clock-in withdrawal failed: ") + e.what());
        co_return;
    }
    // The prompt may have been destroyed during the wait, and the code below uses its panels and
    // starts tasks on it.
    if (IsDestroyed()) co_return;
    switch (reply.code) {
        case 0:
            UIToastPopup::Show("提现成功");
            _status = kNotUnlocked;
            Render();
            if (uISignInRedPack) uISignInRedPack->fullyUpdateList();
            break;
        case 20201:
            StartTask(&WithDrawPrompt::OpenBindingHint).Forget();
            break;
        case 20202:
            UIToastPopup::Show("未填写地址");
            break;
        case 20203:
            UIToastPopup::Show("库存不足");
            break;
        case 20204:
            UIToastPopup::Show("红包不足");
            break;
        case 20205:
            UIToastPopup::Show("果子不足");
            break;
        default:
            UIToastPopup::Show("网络超时");
            break;
    }
}

engine::Task<> WithDrawPrompt::OpenBindingHint() {
    try {
        // The task is forgotten, so nobody awaits it to receive a PageOpenError; it is caught and
        // logged here.
        co_await UIManager::Require().OpenUIAsync(UISignInRedPack::kWeChatBindingHintPath);
    } catch (const PageOpenError& e) {
        engine::Debug::LogWarning(std::string("the WeChat binding hint could not be opened: ") + e.what());
    }
}

void WithDrawPrompt::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<WithDrawPrompt>("WithDrawPrompt")
        .Base<engine::Behaviour>()
        .Field("NotUnlockedPrompt", &WithDrawPrompt::NotUnlockedPrompt)
        .Field("LotteryPrompt", &WithDrawPrompt::LotteryPrompt)
        .Field("GetWithdrawPrompt", &WithDrawPrompt::GetWithdrawPrompt)
        .Field("NotGetRewardPrompt", &WithDrawPrompt::NotGetRewardPrompt)
        .Field("timeText", &WithDrawPrompt::timeText)
        .Field("uISignInRedPack", &WithDrawPrompt::uISignInRedPack)
        .Field("WithDrawButton", &WithDrawPrompt::WithDrawButton)
        .Field("lotteryButton", &WithDrawPrompt::lotteryButton);
}
