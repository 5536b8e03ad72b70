// The row of the clock-in task in progress: a ladder row that also holds the task's wheel
// state and withdrawal chance, and a get button shown while its red packet is ready. The
// button hides itself at the press, before the server answers. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "client/rewards/signin/SignInRedPackItem.h"

namespace engine {
class Button;
}

class SignInRedPackItemCurrent : public SignInRedPackItem {
public:
    int withdraw_lose_time = 0;
    int wheel_status = 0;
    std::shared_ptr<engine::Button> getButton;
    std::string withdraw_amount_text;

    void initUI(int id, const std::string& taskTitle, int clockInDay, int needDay, int rewardCash, int status,
                int withdrawLoseTime, int wheelStatus, int rewardStatus, const std::string& withdrawAmountText,
                const std::string& describe);
    void updateUI() override;
    int getStatus() const { return _status; }
    int RewardStatus() const { return _reward_status; }
    void OnGetRewardClicked();

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    int _reward_status = 0;
};
