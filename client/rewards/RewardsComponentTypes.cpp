/*
 * Passes one registry to the RegisterType of each popup, the ad button and the ad test page in
 * turn; a new component type becomes known here only once its own call joins the list.
 */
#include "client/rewards/RewardsComponentTypes.h"

#include "client/rewards/AdsButton.h"
#include "client/rewards/UIBindPopup.h"
#include "client/rewards/UIGuideToastPopup.h"
#include "client/rewards/UIItemPopup.h"
#include "client/rewards/UIRemindPopup.h"
#include "client/rewards/UIRewardPopup.h"
#include "client/rewards/UITestAdPage.h"

void RegisterRewardsComponentTypes(engine::ComponentRegistry& registry) {
    UIRemindPopup::RegisterType(registry);
    UIBindPopup::RegisterType(registry);
    UIGuideToastPopup::RegisterType(registry);
    AdsButton::RegisterType(registry);
    UIItemPopup::RegisterType(registry);
    UIRewardPopup::RegisterType(registry);
    UITestAdPage::RegisterType(registry);
}
