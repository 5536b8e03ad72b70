// The module that opens the two reward popups for every reward flow: the item popup, which
// pays out after a rewarded video, and the reward popup, which submits an earned reward to the
// server when the player closes it. Both opens are fire-and-forget and end when the popup is
// closed. A module singleton that survives scene loads. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "client/framework/ModuleController.h"
#include "client/framework/UIBase.h"
#include "client/game/RewardType.h"
#include "engine/async/Task.h"

class RedeemController : public ModuleController<RedeemController> {
public:
    static constexpr const char* kItemPopupPath = "Redeem/UIItemPopup";
    static constexpr const char* kRewardPopupPath = "Redeem/UIRewardPopup";

    // `PopupClose` runs after the video paid out; `adPlacement` may be empty (the button's own).
    void OpenCommonUIItemPopup(RewardType type, int rewardNum, std::function<void()> PopupClose,
                               std::string adPlacement);
    // `PopupClose` is told whether the server accepted the reward; `source` is the reward source.
    void OpenCommonUIRewardPopup(RewardType type, int rewardNum, std::function<void(bool)> PopupClose, int source);

private:
    engine::Task<> OpenAndWaitForClose(std::string path, UIArgs objects);
};
