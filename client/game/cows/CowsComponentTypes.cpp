/*
 * Passes the registry on to AddProductUI, which registers itself and its fields.
 */
#include "client/game/cows/CowsComponentTypes.h"

#include "client/game/cows/AddProductUI.h"

void RegisterCowsComponentTypes(engine::ComponentRegistry& registry) {
    AddProductUI::RegisterType(registry);
}
