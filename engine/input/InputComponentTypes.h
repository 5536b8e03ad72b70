// Registers the 2D world's component types (cameras, sprite renderers, hit areas) and the
// Sprite asset type (a picture uploaded through the application's renderer) with a
// component registry. Called once by the application, before content loads. Main thread.
#pragma once

#include <functional>
#include <string>

namespace engine {

class ComponentRegistry;

void RegisterInputComponentTypes(ComponentRegistry& registry);

// A field check (ComponentTypeBuilder::Field) that a drawing layer's name is one of the
// current application's SortingLayers, as they are when it is made: provide the layers
// before registering the types. A name that does not exist would draw on the first layer.
std::function<void(const std::string&)> KnownSortingLayer();

}  // namespace engine
