// Registers the partner pages and the partner home's sections with the component registry.
// Main thread only.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterShareMoneyComponentTypes(engine::ComponentRegistry& registry);
