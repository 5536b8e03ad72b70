/*
 * Cuts a polygon by the line through each edge of a convex region in turn, the result of one cut
 * being the input of the next. Vertices made on a cut line are interpolated in all their
 * attributes. The bounds test is a cheap way to skip regions that cannot meet the polygon.
 */
#include "engine/render/ConvexClip.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

uint8_t Mix(uint8_t a, uint8_t b, float t) {
    // Adding 0.5 makes the cast round to nearest: 10 and 20 at t = 0.25 give 12.5, stored as 13.
    // With t from 0 to 1 the result stays within a byte.
    return static_cast<uint8_t>(static_cast<float>(a) + (static_cast<float>(b) - a) * t + 0.5f);
}

}  // namespace

ClipVertex LerpClipVertex(const ClipVertex& a, const ClipVertex& b, float t) {
    ClipVertex out;
    const DrawVertex &p = a.vertex, &q = b.vertex;
    out.vertex = DrawVertex{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, Mix(p.r, q.r, t),      Mix(p.g, q.g, t),
                            Mix(p.b, q.b, t),      Mix(p.a, q.a, t),      p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t};
    out.local = a.local + (b.local - a.local) * t;
    return out;
}

void ClipToConvex(const std::vector<ClipVertex>& polygon, const Vec2* region, int count, std::vector<ClipVertex>& out,
                  std::vector<ClipVertex>& scratch) {
    out = polygon;
    if (count < 3) {
        out.clear();
        return;
    }
    // Twice the signed area; its sign tells the winding. The unit square (0,0), (1,0), (1,1),
    // (0,1) sums to 2. Zero means a flat region, which has no inside to keep.
    float area = 0;
    for (int i = 0; i < count; ++i) {
        const Vec2 &a = region[i], &b = region[(i + 1) % count];
        area += a.x * b.y - b.x * a.y;
    }
    if (area == 0) {
        out.clear();
        return;
    }
    float winding = area > 0 ? 1.0f : -1.0f;
    for (int i = 0; i < count && !out.empty(); ++i) {
        Vec2 a = region[i], b = region[(i + 1) % count];
        Vec2 edge = b - a;
        // Positive inside: to the left of each edge for a counter-clockwise region.
        auto side = [&](const Vec2& p) { return winding * (edge.x * (p.y - a.y) - edge.y * (p.x - a.x)); };
        scratch.clear();
        for (size_t k = 0; k < out.size(); ++k) {
            const ClipVertex& current = out[k];
            const ClipVertex& next = out[(k + 1) % out.size()];
            float sc = side(current.local), sn = side(next.local);
            // A vertex exactly on the line counts as inside.
            if (sc >= 0) scratch.push_back(current);
            // The ends lie on different sides, so sc - sn cannot be zero. Distances of 3 and -1
            // put the crossing at 3/4 from the current vertex, or 1/4 from the next one.
            if ((sc >= 0) != (sn >= 0)) {
                // From the same end whichever way the edge is walked, so that two polygons
                // sharing the edge get the very same point.
                bool forward = current.local.x < next.local.x ||
                               (current.local.x == next.local.x && current.local.y < next.local.y);
                scratch.push_back(forward ? LerpClipVertex(current, next, sc / (sc - sn))
                                          : LerpClipVertex(next, current, sn / (sn - sc)));
            }
        }
        // The references into `out` are finished with here, and the next edge cuts this result.
        std::swap(out, scratch);
        // One or two vertices left over from touching the line enclose no area.
        if (out.size() < 3) out.clear();
    }
}

bool BoundsOverlap(const std::vector<ClipVertex>& polygon, const Vec2* region, int count) {
    if (polygon.empty() || count == 0) return false;
    float px0 = polygon[0].local.x, px1 = px0, py0 = polygon[0].local.y, py1 = py0;
    for (const ClipVertex& v : polygon) {
        px0 = std::min(px0, v.local.x);
        px1 = std::max(px1, v.local.x);
        py0 = std::min(py0, v.local.y);
        py1 = std::max(py1, v.local.y);
    }
    float rx0 = region[0].x, rx1 = rx0, ry0 = region[0].y, ry1 = ry0;
    for (int i = 1; i < count; ++i) {
        rx0 = std::min(rx0, region[i].x);
        rx1 = std::max(rx1, region[i].x);
        ry0 = std::min(ry0, region[i].y);
        ry1 = std::max(ry1, region[i].y);
    }
    // Bounds that merely touch count as overlapping. True does not prove that the shapes meet;
    // false does prove that they do not.
    return px0 <= rx1 && rx0 <= px1 && py0 <= ry1 && ry0 <= py1;
}

}  // namespace engine
