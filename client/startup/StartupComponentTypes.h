// Registers the start-up components and pages, and the game's configuration types, with the
// component registry; after RegisterRewardsComponentTypes. Main thread only.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterStartupComponentTypes(engine::ComponentRegistry& registry);
