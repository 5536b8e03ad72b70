// Registers the 2D world's component types (cameras, sprite renderers, hit areas) and the
// Sprite asset type (a picture uploaded through the application's renderer) with a
// component registry. Called once by the application, before content loads. Main thread.
#pragma once

namespace engine {

class ComponentRegistry;

void RegisterInputComponentTypes(ComponentRegistry& registry);

}  // namespace engine
