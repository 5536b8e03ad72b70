// How a canvas that scales with the screen turns a screen size into a scale factor and a
// canvas size in reference units. Pure functions; any thread.
#pragma once

#include "engine/render/Geometry.h"

namespace engine {

enum class ScreenMatchMode {
    MatchWidthOrHeight,  // blend, in log space, between fitting the width and the height
    Expand,              // the whole reference area stays visible; the canvas grows one way
    Shrink,              // the canvas never exceeds the reference area; one way is cut
};

struct CanvasScaling {
    float scaleFactor = 1;
    Vec2 canvasSize;  // the screen in canvas units
};

// `match` is the weight of the height in MatchWidthOrHeight mode (0 width, 1 height).
CanvasScaling ComputeCanvasScaling(Vec2 screenSize, Vec2 referenceResolution, ScreenMatchMode mode, float match);

}  // namespace engine
