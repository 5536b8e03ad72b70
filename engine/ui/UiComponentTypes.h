// Registers the UI toolkit's component types (rect transforms, canvases, graphics, controls,
// layout) and their enumerations with a component registry, after the 2D world's types that
// they build on. Called once by the application, before content loads. Main thread.
#pragma once

namespace engine {

class ComponentRegistry;

void RegisterUiComponentTypes(ComponentRegistry& registry);

}  // namespace engine
