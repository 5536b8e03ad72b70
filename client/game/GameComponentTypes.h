// Registers the game scene's own components (sprite touch input) with the component
// registry, so that scenes and templates can place them. Main thread only.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterGameComponentTypes(engine::ComponentRegistry& registry);
