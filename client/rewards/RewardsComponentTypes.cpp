#include "client/rewards/RewardsComponentTypes.h"

#include "client/rewards/UIBindPopup.h"
#include "client/rewards/UIGuideToastPopup.h"
#include "client/rewards/UIRemindPopup.h"

void RegisterRewardsComponentTypes(engine::ComponentRegistry& registry) {
    UIRemindPopup::RegisterType(registry);
    UIBindPopup::RegisterType(registry);
    UIGuideToastPopup::RegisterType(registry);
}
