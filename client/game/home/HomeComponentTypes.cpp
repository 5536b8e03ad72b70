#include "client/game/home/HomeComponentTypes.h"

#include "client/game/home/GameUIView.h"
#include "client/game/home/TreeBeManager.h"
#include "client/game/home/TreeInfoController.h"

void RegisterHomeComponentTypes(engine::ComponentRegistry& registry) {
    GameUIView::RegisterType(registry);
    TreeBeManager::RegisterType(registry);
    TreeInfoController::RegisterType(registry);
}
