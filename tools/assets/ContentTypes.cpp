/*
 * Fills one registry by handing it to each library's own registration function, the engine's UI
 * and animation types first and then the client's, so that the content check can load assets using
 * any of these types.
 */
#include "tools/assets/ContentTypes.h"

#include "client/framework/FrameworkComponentTypes.h"
#include "client/game/GameComponentTypes.h"
#include "client/rewards/RewardsComponentTypes.h"
#include "client/startup/FeatureComponentTypes.h"
#include "client/startup/StartupComponentTypes.h"
#include "engine/anim/AnimComponentTypes.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/UiComponentTypes.h"

void RegisterContentTypes(engine::ComponentRegistry& registry) {
    engine::RegisterUiComponentTypes(registry);
    engine::RegisterAnimComponentTypes(registry);
    RegisterFrameworkComponentTypes(registry);
    RegisterGameComponentTypes(registry);
    RegisterRewardsComponentTypes(registry);
    RegisterStartupComponentTypes(registry);
    RegisterFeatureComponentTypes(registry);
}
