// The order in which the 2D world's renderers draw, shared by the drawing pass and the hit
// test so that the area a tap finds is the one drawn on top. A renderer outside any sorting
// group is a unit of its own; the renderers of a group draw together at the group's place.
// Units sort by drawing layer (SortingLayers), then sorting order, then the one enabled
// later on top; inside a group, renderers sort the same way by their own values.
// Main thread only.
#pragma once

#include <compare>

namespace engine {

class GameObject;
class SortingGroup;
class SpriteRenderer;

struct WorldDrawKey {
    int layer = 0;
    int order = 0;
    long long serial = 0;
    int innerLayer = 0;
    int innerOrder = 0;
    long long innerSerial = 0;

    friend auto operator<=>(const WorldDrawKey&, const WorldDrawKey&) = default;
};

// A serial from one counter for every world renderer and group of the application.
long long NextWorldEnableSerial();

// The nearest enabled group on the object or above it, on an active object; null for none.
SortingGroup* DrawingGroupOf(const GameObject& object);

WorldDrawKey DrawKeyOf(const SpriteRenderer& renderer);

// The key of what draws topmost at an object: its own renderer, else the group it is in,
// else the topmost of the renderers below it. False when nothing draws there.
bool TopDrawKeyOf(const GameObject& object, WorldDrawKey& key);

}  // namespace engine
