/*
 * Answers two questions about flat shapes: whether a point lies in one, and how far along a ray it
 * is first met. Each ray function runs its containment test and returns 0 on success, so the
 * crossing maths serves origins not found inside. A box is handed to the polygon code as four
 * corners.
 */
#include "engine/input/HitShapes.h"

#include <array>
#include <cmath>

namespace engine {

bool BoxContains(Vec2 center, Vec2 size, Vec2 p) {
    return std::fabs(p.x - center.x) <= size.x / 2 && std::fabs(p.y - center.y) <= size.y / 2;
}

bool CircleContains(Vec2 center, float radius, Vec2 p) {
    float dx = p.x - center.x, dy = p.y - center.y;
    return dx * dx + dy * dy <= radius * radius;
}

bool PolygonContains(std::span<const Vec2> points, Vec2 p) {
    bool inside = false;
    size_t n = points.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        Vec2 a = points[i], b = points[j];
        // The edge must straddle p's height and cross it to the right of p. The first test also
        // rejects level edges, so the division by b.y - a.y is never by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return n >= 3 && inside;
}

std::optional<float> RayToCircle(const Ray2D& ray, Vec2 center, float radius) {
    if (CircleContains(center, radius, ray.origin)) return 0.0f;
    Vec2 d = ray.direction;
    Vec2 f = ray.origin - center;
    float a = d.x * d.x + d.y * d.y;
    if (a == 0) return std::nullopt;
    float b = 2 * (f.x * d.x + f.y * d.y);
    float c = f.x * f.x + f.y * f.y - radius * radius;
    float disc = b * b - 4 * a * c;
    if (disc < 0) return std::nullopt;
    // With the origin outside, both roots share a sign and the smaller is the entry. From (0,0)
    // along (2,0) towards radius 2 at (10,0), disc is 64 and t is (40 - 8) / 8 = 4.
    float t = (-b - std::sqrt(disc)) / (2 * a);
    if (t < 0) return std::nullopt;
    return t;
}

std::optional<float> RayToPolygon(const Ray2D& ray, std::span<const Vec2> points) {
    if (PolygonContains(points, ray.origin)) return 0.0f;
    std::optional<float> best;
    size_t n = points.size();
    if (n < 2) return best;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        Vec2 a = points[j], e = points[i] - points[j];
        float denom = ray.direction.x * e.y - ray.direction.y * e.x;
        if (denom == 0) continue;  // parallel
        Vec2 w = a - ray.origin;
        // Solves origin + t * direction = a + s * e by cross products; s from 0 to 1 keeps the hit
        // on this edge.
        float t = (w.x * e.y - w.y * e.x) / denom;
        float s = (w.x * ray.direction.y - w.y * ray.direction.x) / denom;
        if (t >= 0 && s >= 0 && s <= 1 && (!best || t < *best)) best = t;
    }
    return best;
}

std::optional<float> RayToBox(const Ray2D& ray, Vec2 center, Vec2 size) {
    Vec2 h{size.x / 2, size.y / 2};
    std::array<Vec2, 4> corners{{{center.x - h.x, center.y - h.y},
                                 {center.x + h.x, center.y - h.y},
                                 {center.x + h.x, center.y + h.y},
                                 {center.x - h.x, center.y + h.y}}};
    if (BoxContains(center, size, ray.origin)) return 0.0f;
    return RayToPolygon(ray, corners);
}

}  // namespace engine
