// Registers the clock-in page's component types (the page, its rows, the wheel and its
// cells, the withdrawal prompt) with the content registry. Called once at start-up.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterSignInComponentTypes(engine::ComponentRegistry& registry);
