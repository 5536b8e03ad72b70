// The area under the clock-in task in progress. By the wheel status it shows one of four
// panels: the wheel not unlocked (0), the wheel to spin (1), spun without a withdrawal chance
// (2), or an open withdrawal chance (3) with its cash-out button and a countdown to the
// chance's expiry on the server clock; at zero the prompt falls back to status 2 and the page
// reloads. Main thread only; one countdown loop at most, ended with the prompt's object.
#pragma once

#include <memory>
#include <string>

#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
class Text;
}  // namespace engine

class UISignInRedPack;

class WithDrawPrompt : public engine::Behaviour {
public:
    static constexpr int kNotUnlocked = 0;
    static constexpr int kMaySpin = 1;
    static constexpr int kSpun = 2;
    static constexpr int kWithdrawOpen = 3;

    std::shared_ptr<engine::GameObject> NotUnlockedPrompt;
    std::shared_ptr<engine::GameObject> LotteryPrompt;
    std::shared_ptr<engine::GameObject> GetWithdrawPrompt;
    std::shared_ptr<engine::GameObject> NotGetRewardPrompt;
    std::shared_ptr<engine::Text> timeText;
    std::shared_ptr<UISignInRedPack> uISignInRedPack;
    std::shared_ptr<engine::Button> WithDrawButton;
    std::shared_ptr<engine::Button> lotteryButton;

    void updateInfo(const std::string& withdrawAmount, int withDrawLoseTime, int status);
    void OnLotteryButtonClicked();
    void OnWithdrawButtonClicked();
    void OnLotteryClose();
    void stopTimer();
    engine::Task<> StartTik();
    engine::Task<> submitWithdraw();

    int Status() const { return _status; }
    int SecondsLeft() const { return _totalSec; }
    bool TimerRunning() const { return _timerStarted; }

    // "恭喜获得{amount}元提现机会，MM:SS后失效", minutes not wrapped into hours.
    static std::string CountdownText(const std::string& amount, int secondsLeft);

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
    // Lets go of the page: the page holds this prompt, so the two would keep each other alive.
    void OnDestroy() override;

private:
    void Render();
    void startTimer();
    engine::Task<> OpenBindingHint();

    int _status = kNotUnlocked;
    bool _shouldStop = false;
    int _totalSec = 0;
    bool _timerStarted = false;
    std::string _withdrawAmount;
    int _withdraw_lose_time = 0;
};
