// Registers the animation components and the asset types they play (clips and skeletons,
// both JSON documents) with a component registry, after the 2D world's types. Called once by
// the application, before content loads. Main thread.
#pragma once

namespace engine {

class ComponentRegistry;

void RegisterAnimComponentTypes(ComponentRegistry& registry);

}  // namespace engine
