// Registers the lottery page, its windows and rows with the content loader.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterDrawRewardComponentTypes(engine::ComponentRegistry& registry);
