// Registers the home screen's content types: the home page, the tree, the tree-age board and
// the kettle and its water drops. Called once at start-up; main thread only.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterHomeComponentTypes(engine::ComponentRegistry& registry);
