// The geometry of 2D hit areas: whether a point lies in a box, circle or polygon, and where
// a ray first meets one. Shapes are in their own local space; the hit-area components map
// world points into it. Pure functions; any thread.
#pragma once

#include <optional>
#include <span>

#include "engine/render/Geometry.h"

namespace engine {

struct Ray2D {
    Vec2 origin;
    Vec2 direction;  // need not be normalised; distances are in its units
};

bool BoxContains(Vec2 center, Vec2 size, Vec2 p);
bool CircleContains(Vec2 center, float radius, Vec2 p);
// Even-odd rule; the outline closes from the last point back to the first.
bool PolygonContains(std::span<const Vec2> points, Vec2 p);

// The smallest t >= 0 at which origin + t * direction is on or inside the shape; 0 when the
// origin is already inside, nothing when the ray misses.
std::optional<float> RayToCircle(const Ray2D& ray, Vec2 center, float radius);
std::optional<float> RayToPolygon(const Ray2D& ray, std::span<const Vec2> points);
std::optional<float> RayToBox(const Ray2D& ray, Vec2 center, Vec2 size);

}  // namespace engine
