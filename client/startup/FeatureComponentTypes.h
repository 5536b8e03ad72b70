// Registers the content types of every feature library (the pages below client/game and
// client/rewards that declare themselves with orchard_feature in CMake). Main thread only.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterFeatureComponentTypes(engine::ComponentRegistry& registry);
