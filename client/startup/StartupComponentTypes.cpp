/*
 * Enters the start-up classes in the component registry under string names. The two plain
 * components are described in place with their base class, while the pages and configuration types
 * supply their own registration functions, as UILoading does to bind its fields.
 */
#include "client/startup/StartupComponentTypes.h"

#include "client/game/ConfigController.h"
#include "client/startup/GameStarter.h"
#include "client/startup/StartEmpty.h"
#include "client/startup/UILoading.h"
#include "client/startup/UIPrivacyPopup.h"
#include "client/startup/UIPrivacyPopup2.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"

void RegisterStartupComponentTypes(engine::ComponentRegistry& registry) {
    registry.Register<StartEmpty>("StartEmpty").Base<engine::Behaviour>();
    registry.Register<GameStarter>("GameStarter").Base<engine::Behaviour>();
    UILoading::RegisterType(registry);
    UIPrivacyPopup::RegisterType(registry);
    UIPrivacyPopup2::RegisterType(registry);
    ConfigController::RegisterConfigTypes(registry);
}
