/*
 * Passes the registry on to the RegisterType of the row and of its page.
 */
#include "client/game/treeage/TreeAgeComponentTypes.h"

#include "client/game/treeage/TreeAgeItem.h"
#include "client/game/treeage/UITreeAge.h"

void RegisterTreeAgeComponentTypes(engine::ComponentRegistry& registry) {
    TreeAgeItem::RegisterType(registry);
    UITreeAge::RegisterType(registry);
}
