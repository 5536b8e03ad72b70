/*
 * Passes one registry to the registration function of each component class in turn, so a class
 * keeps its own type names and fields beside its code.
 */
#include "client/game/GameComponentTypes.h"

#include "client/game/GuideBase.h"
#include "client/game/GuideController.h"
#include "client/game/NoviceGuidePanel.h"

#include "client/game/SpriteLayerInputManager.h"
#include "client/game/SpriteTouch.h"

void RegisterGameComponentTypes(engine::ComponentRegistry& registry) {
    SpriteTouch::RegisterType(registry);
    SpriteLayerInputManager::RegisterType(registry);
    GuideBase::RegisterTypes(registry);
    GuideController::RegisterType(registry);
    NoviceGuidePanel::RegisterTypes(registry);
}
