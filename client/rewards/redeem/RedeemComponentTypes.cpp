/*
 * Passes one registry to the data source, the row and the pages of the shop, so that a single call
 * registers them. A new component type of the shop needs its own line here.
 */
#include "client/rewards/redeem/RedeemComponentTypes.h"

#include "client/rewards/redeem/AddressWriteView.h"
#include "client/rewards/redeem/DataSourceMgr.h"
#include "client/rewards/redeem/ListItem2.h"
#include "client/rewards/redeem/RedeemLogView.h"
#include "client/rewards/redeem/RedeemPage.h"
#include "client/rewards/redeem/WeChatBindingHintView.h"

void RegisterRedeemComponentTypes(engine::ComponentRegistry& registry) {
    DataSourceMgr::RegisterType(registry);
    ListItem2::RegisterType(registry);
    RedeemPage::RegisterType(registry);
    AddressWriteView::RegisterType(registry);
    WeChatBindingHintView::RegisterType(registry);
    RedeemLogView::RegisterType(registry);
}
