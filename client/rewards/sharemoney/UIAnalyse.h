// The earnings page "ShareMoney/Prefab/AnalyseView": its text is in its template; its close button
// closes it. Main thread only.
#pragma once

#include "client/rewards/sharemoney/ClosablePage.h"

class UIAnalyse : public ClosablePage {
public:
    static void RegisterType(engine::ComponentRegistry& registry);
};
