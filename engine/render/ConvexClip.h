// Cutting polygons of draw vertices to convex regions, for masks of any shape and for effects
// that draw over part of a picture. A vertex carries its position in the space the region is
// given in; clipping interpolates everything it holds (screen position, colour, texture
// coordinates) along with it, which is exact because both spaces are affine images of each
// other. Plain functions; the caller owns the buffers.
#pragma once

#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

struct ClipVertex {
    DrawVertex vertex;
    Vec2 local;  // the position in the region's space
};

ClipVertex LerpClipVertex(const ClipVertex& a, const ClipVertex& b, float t);

// Keeps the part of `polygon` inside the convex polygon `region` (`count` corners, either
// winding), writing it to `out`; `scratch` is a work buffer. Empty when they do not meet.
void ClipToConvex(const std::vector<ClipVertex>& polygon, const Vec2* region, int count, std::vector<ClipVertex>& out,
                  std::vector<ClipVertex>& scratch);

// Whether the axis-aligned bounds of `polygon` (in local space) and of `region` overlap.
bool BoundsOverlap(const std::vector<ClipVertex>& polygon, const Vec2* region, int count);

}  // namespace engine
