// Registers the common popups with the component registry, so that their page templates can
// name them; after RegisterFrameworkComponentTypes. Main thread only.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterRewardsComponentTypes(engine::ComponentRegistry& registry);
