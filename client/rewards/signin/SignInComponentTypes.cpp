/*
 * Hands one registry to each component type of the page, which then describes its own fields.
 */
#include "client/rewards/signin/SignInComponentTypes.h"

#include "client/rewards/signin/Lottery.h"
#include "client/rewards/signin/LotteryItemButton.h"
#include "client/rewards/signin/SignInRedPackItem.h"
#include "client/rewards/signin/SignInRedPackItemCurrent.h"
#include "client/rewards/signin/UISignInRedPack.h"
#include "client/rewards/signin/WithDrawPrompt.h"

void RegisterSignInComponentTypes(engine::ComponentRegistry& registry) {
    // Registered ahead of SignInRedPackItemCurrent, which names this type as its base; keep a base
    // before the types built on it.
    SignInRedPackItem::RegisterType(registry);
    SignInRedPackItemCurrent::RegisterType(registry);
    LotteryItemButton::RegisterType(registry);
    Lottery::RegisterType(registry);
    WithDrawPrompt::RegisterType(registry);
    UISignInRedPack::RegisterType(registry);
}
