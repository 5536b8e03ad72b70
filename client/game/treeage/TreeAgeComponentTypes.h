// Registers the milk milestones page and its row with the component registry, so that their
// template can name them; after the framework's types. Main thread only.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterTreeAgeComponentTypes(engine::ComponentRegistry& registry);
