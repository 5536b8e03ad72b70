#include "client/game/wheel/WheelComponentTypes.h"

#include "client/game/wheel/UILuckyWheel.h"

void RegisterWheelComponentTypes(engine::ComponentRegistry& registry) {
    UILuckyWheel::RegisterType(registry);
}
