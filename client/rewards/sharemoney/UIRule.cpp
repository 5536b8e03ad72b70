/*
 * Registers the rules page with ClosablePage as its base and no fields of its own.
 */
#include "client/rewards/sharemoney/UIRule.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"

void UIRule::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UIRule>("UIRule").Base<ClosablePage>();
}
