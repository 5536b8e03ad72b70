/*
 * Hands the registry to both wheel pages, each of which registers its own type.
 */
#include "client/game/wheel/WheelComponentTypes.h"

#include "client/game/wheel/UILuckyWheel.h"
#include "client/game/wheel/UILuckyWheelItem.h"

void RegisterWheelComponentTypes(engine::ComponentRegistry& registry) {
    UILuckyWheel::RegisterType(registry);
    UILuckyWheelItem::RegisterType(registry);
}
