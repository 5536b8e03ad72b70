// Registers the cows page with the component registry, so that its template can name it; after
// the framework's types. Main thread only.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterCowsComponentTypes(engine::ComponentRegistry& registry);
