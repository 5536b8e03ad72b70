// Registers the framework's page bases and widgets with the component registry, so that
// scenes and page templates can name them. The application calls it once, after the engine's
// own types and before any content loads. Main thread only.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterFrameworkComponentTypes(engine::ComponentRegistry& registry);
