/*
 * Registers the component types of the partner pages by calling the static RegisterType of each
 * class in turn. The classes describe their own fields and base, so this code holds just the list
 * and its order.
 */
#include "client/rewards/sharemoney/ShareMoneyComponentTypes.h"

#include "client/rewards/sharemoney/ClosablePage.h"
#include "client/rewards/sharemoney/ContentUI.h"
#include "client/rewards/sharemoney/CopyPopup.h"
#include "client/rewards/sharemoney/DownUI.h"
#include "client/rewards/sharemoney/InputPopup.h"
#include "client/rewards/sharemoney/ShareView.h"
#include "client/rewards/sharemoney/TitleUI.h"
#include "client/rewards/sharemoney/UIAllPartner.h"
#include "client/rewards/sharemoney/UIAnalyse.h"
#include "client/rewards/sharemoney/UIMission.h"
#include "client/rewards/sharemoney/UIMoneyRecords.h"
#include "client/rewards/sharemoney/UIPartnerRecords.h"
#include "client/rewards/sharemoney/UIRule.h"
#include "client/rewards/sharemoney/UIWeChatBinding.h"
#include "client/rewards/sharemoney/UIWithdraw.h"

// A new page or section needs both its include and its line here.
void RegisterShareMoneyComponentTypes(engine::ComponentRegistry& registry) {
    ShareView::RegisterType(registry);
    TitleUI::RegisterType(registry);
    ContentUI::RegisterType(registry);
    DownUI::RegisterType(registry);
    // Comes before InputPopup and CopyPopup, which name ClosablePage as their base. The bases
    // engine::Behaviour and UIBasePage are not registered here.
    ClosablePage::RegisterType(registry);
    InputPopup::RegisterType(registry);
    CopyPopup::RegisterType(registry);
    UIRule::RegisterType(registry);
    UIAnalyse::RegisterType(registry);
    UIWeChatBinding::RegisterType(registry);
    UIAllPartner::RegisterType(registry);
    UIMission::RegisterType(registry);
    UIPartnerRecords::RegisterType(registry);
    UIMoneyRecords::RegisterType(registry);
    UIWithdraw::RegisterType(registry);
}
