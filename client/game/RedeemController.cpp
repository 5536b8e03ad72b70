/*
 * Both open methods pack their arguments into UIArgs and start the same coroutine; they differ in
 * the page path, the callback's signature and the last argument. PopupClose is only handed to the
 * page and is not called here.
 */
#include "client/game/RedeemController.h"

#include "client/framework/UIBasePage.h"
#include "client/framework/UIManager.h"

void RedeemController::OpenCommonUIItemPopup(RewardType type, int rewardNum, std::function<void()> PopupClose,
                                             std::string adPlacement) {
    StartTask(&RedeemController::OpenAndWaitForClose, std::string(kItemPopupPath),
              UIArgs{type, rewardNum, std::move(PopupClose), std::move(adPlacement)})
        .Forget();
}

void RedeemController::OpenCommonUIRewardPopup(RewardType type, int rewardNum, std::function<void(bool)> PopupClose,
                                               int source) {
    StartTask(&RedeemController::OpenAndWaitForClose, std::string(kRewardPopupPath),
              UIArgs{type, rewardNum, std::move(PopupClose), source})
        .Forget();
}

// The parameters are taken by value so that the coroutine owns them after the caller has returned.
engine::Task<> RedeemController::OpenAndWaitForClose(std::string path, UIArgs objects) {
    auto page = co_await UIManager::Require().OpenUIAsync<UIBasePage>(std::move(path), nullptr, std::move(objects));
    if (page) co_await page->WaitForClose();
}
