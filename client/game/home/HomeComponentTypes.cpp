/*
 * Passes one registry to the static RegisterType of each home component, so every class describes
 * its own type and this list only decides which ones are included; a new home component needs its
 * own call here.
 */
#include "client/game/home/HomeComponentTypes.h"

#include "client/game/home/CanvasMatchedCamera.h"
#include "client/game/home/GameUIView.h"
#include "client/game/home/TreeBeManager.h"
#include "client/game/home/TreeInfoController.h"
#include "client/game/home/WaterBornConrtoller.h"
#include "client/game/home/WaterItem.h"
#include "client/game/home/WateringController.h"

void RegisterHomeComponentTypes(engine::ComponentRegistry& registry) {
    GameUIView::RegisterType(registry);
    CanvasMatchedCamera::RegisterType(registry);
    TreeBeManager::RegisterType(registry);
    TreeInfoController::RegisterType(registry);
    WateringController::RegisterType(registry);
    WaterBornConrtoller::RegisterType(registry);
    WaterItem::RegisterType(registry);
}
