/*
 * Hands one registry to the collect-phone page's components in turn, and each adds its own type
 * and fields. A new component of this page needs its RegisterType call here before templates can
 * name it.
 */
#include "client/game/getphone/GetPhoneComponentTypes.h"

#include "client/game/getphone/Content1.h"
#include "client/game/getphone/Content2.h"
#include "client/game/getphone/Content3.h"
#include "client/game/getphone/GetPhoneView.h"
#include "client/game/getphone/PhoneContentUI.h"
#include "client/game/getphone/PhoneUpUI.h"
#include "client/game/getphone/TipUI.h"

void RegisterGetPhoneComponentTypes(engine::ComponentRegistry& registry) {
    PhoneUpUI::RegisterType(registry);
    Content1::RegisterType(registry);
    Content2::RegisterType(registry);
    Content3::RegisterType(registry);
    PhoneContentUI::RegisterType(registry);
    TipUI::RegisterType(registry);
    GetPhoneView::RegisterType(registry);
}
