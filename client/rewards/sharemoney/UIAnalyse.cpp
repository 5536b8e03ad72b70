/*
 * Registers the earnings page with ClosablePage as its base and no fields of its own.
 */
#include "client/rewards/sharemoney/UIAnalyse.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"

void UIAnalyse::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UIAnalyse>("UIAnalyse").Base<ClosablePage>();
}
