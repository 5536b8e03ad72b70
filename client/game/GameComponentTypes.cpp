#include "client/game/GameComponentTypes.h"

#include "client/game/SpriteLayerInputManager.h"
#include "client/game/SpriteTouch.h"

void RegisterGameComponentTypes(engine::ComponentRegistry& registry) {
    SpriteTouch::RegisterType(registry);
    SpriteLayerInputManager::RegisterType(registry);
}
