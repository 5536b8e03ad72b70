// Every component, asset and configuration type that committed content may use, registered
// the way the game registers them. A library that adds types adds its call here.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterContentTypes(engine::ComponentRegistry& registry);
