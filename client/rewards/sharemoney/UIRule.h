// The rules page "ShareMoney/Prefab/RuleView": its text is in its template; its close button
// closes it. Main thread only.
#pragma once

#include "client/rewards/sharemoney/ClosablePage.h"

class UIRule : public ClosablePage {
public:
    static void RegisterType(engine::ComponentRegistry& registry);
};
