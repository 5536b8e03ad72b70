// Registers the lucky wheel's page and its prize notes with the component registry, so that its template can name
// it; after the framework's and the rewards' types. Main thread only.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterWheelComponentTypes(engine::ComponentRegistry& registry);
