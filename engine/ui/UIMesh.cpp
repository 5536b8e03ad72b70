/*
 * Builders append vertices and index triples to a UIMesh without clearing it, so several shapes
 * can share one mesh. Positions run y up while texture v runs down, and each builder flips v when
 * pairing the two. Simple images are one quad and sliced ones up to nine. Linear fills crop a
 * quad, while radial fills make a fan of triangles around a pivot, using RadialShapeOf for the
 * angles and BoundaryAt for the rim points. UvAt gives the fills their texture coordinates, so a
 * partial fill reveals the picture instead of squeezing it.
 */
#include "engine/ui/UIMesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vec2 UvAt(const RectF& rect, const RectF& uv, Vec2 p) {
    // A zero-sized side would divide by zero, so its fraction is taken as 0. For a 100 by 50
    // rectangle at the origin with the full texture, the point (25, 50) gives fx 0.25 and fy 1,
    // hence uv (0.25, 0).
    float fx = rect.w != 0 ? (p.x - rect.x) / rect.w : 0;
    float fy = rect.h != 0 ? (p.y - rect.y) / rect.h : 0;
    return {uv.x + fx * uv.w, uv.y + (1 - fy) * uv.h};
}

bool AffineUvMap(const UIMesh& mesh, Affine2D& localToUv) {
    for (size_t t = 0; t + 3 <= mesh.indices.size(); t += 3) {
        const UIVertex& v0 = mesh.vertices[mesh.indices[t]];
        const UIVertex& v1 = mesh.vertices[mesh.indices[t + 1]];
        const UIVertex& v2 = mesh.vertices[mesh.indices[t + 2]];
        // Maps (0,0), (1,0) and (0,1) to the triangle's three corners. Its inverse takes a local
        // point to those triangle coordinates, and the matching uv matrix takes them on to the
        // texture.
        Affine2D positions{v1.position.x - v0.position.x,
                           v1.position.y - v0.position.y,
                           v2.position.x - v0.position.x,
                           v2.position.y - v0.position.y,
                           v0.position.x,
                           v0.position.y};
        Affine2D toPosition;
        // The determinant is twice the triangle's signed area; a sliver has no usable inverse, so
        // the next triangle is tried.
        if (std::fabs(positions.Determinant()) < 1e-6f || !positions.Invert(toPosition)) continue;
        Affine2D uvs{v1.uv.x - v0.uv.x, v1.uv.y - v0.uv.y, v2.uv.x - v0.uv.x, v2.uv.y - v0.uv.y, v0.uv.x, v0.uv.y};
        localToUv = uvs * toPosition;
        return true;
    }
    return false;
}

void UIMesh::AddRect(const RectF& rect, const RectF& uv, const Color& color) {
    int base = static_cast<int>(vertices.size());
    // Bottom-left, bottom-right, top-right, top-left; v runs down, so the top has uv.y.
    AddVertex({rect.x, rect.y}, color, {uv.x, uv.YMax()});
    AddVertex({rect.XMax(), rect.y}, color, {uv.XMax(), uv.YMax()});
    AddVertex({rect.XMax(), rect.YMax()}, color, {uv.XMax(), uv.y});
    AddVertex({rect.x, rect.YMax()}, color, {uv.x, uv.y});
    // Both triangles run counter-clockwise with y up; the indices are offset by base because the
    // mesh may already hold other shapes.
    AddTriangle(base, base + 1, base + 2);
    AddTriangle(base, base + 2, base + 3);
}

void BuildSimpleMesh(UIMesh& mesh, const RectF& rect, const RectF& uv, const Color& color) {
    mesh.AddRect(rect, uv, color);
}

void BuildSlicedMesh(UIMesh& mesh, const RectF& rect, const Sprite& sprite, float borderScale, const Color& color) {
    BuildSlicedMesh(mesh, rect, sprite, sprite.border, borderScale, color);
}

void BuildSlicedMesh(UIMesh& mesh, const RectF& rect, const Sprite& sprite, const SpriteBorder& b, float borderScale,
                     const Color& color) {
    if (b.IsZero()) {
        mesh.AddRect(rect, sprite.UvRect(), color);
        return;
    }
    float left = b.left * borderScale, right = b.right * borderScale;
    float bottom = b.bottom * borderScale, top = b.top * borderScale;
    // Borders of 40 and 20 in a width of 30 give k = 0.5, so they become 20 and 10 and the middle
    // column vanishes. The second test keeps the divisor above zero.
    if (left + right > rect.w && left + right > 0) {
        float k = rect.w / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > rect.h && bottom + top > 0) {
        float k = rect.h / (bottom + top);
        bottom *= k;
        top *= k;
    }
    RectF uv = sprite.UvRect();
    // Border sizes are in texture pixels, so they are divided by the whole texture's size, not the
    // sprite's: 16 pixels of a 256-pixel texture is 0.0625. The unshrunk border is used, so a
    // squeezed border still shows all of its picture.
    float tw = sprite.texture ? static_cast<float>(sprite.texture->Width()) : sprite.rect.w;
    float th = sprite.texture ? static_cast<float>(sprite.texture->Height()) : sprite.rect.h;
    if (tw <= 0) tw = 1;
    if (th <= 0) th = 1;
    // Positions left to right and bottom to top; texture coordinates alike (v down).
    const float xs[4] = {rect.x, rect.x + left, rect.XMax() - right, rect.XMax()};
    const float ys[4] = {rect.y, rect.y + bottom, rect.YMax() - top, rect.YMax()};
    const float us[4] = {uv.x, uv.x + b.left / tw, uv.XMax() - b.right / tw, uv.XMax()};
    const float vs[4] = {uv.YMax(), uv.YMax() - b.bottom / th, uv.y + b.top / th, uv.y};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Skips empty cells, such as those of a missing border or a middle that was squeezed
            // out.
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            int base = static_cast<int>(mesh.vertices.size());
            mesh.AddVertex({xs[col], ys[row]}, color, {us[col], vs[row]});
            mesh.AddVertex({xs[col + 1], ys[row]}, color, {us[col + 1], vs[row]});
            mesh.AddVertex({xs[col + 1], ys[row + 1]}, color, {us[col + 1], vs[row + 1]});
            mesh.AddVertex({xs[col], ys[row + 1]}, color, {us[col], vs[row + 1]});
            mesh.AddTriangle(base, base + 1, base + 2);
            mesh.AddTriangle(base, base + 2, base + 3);
        }
    }
}

namespace {

constexpr float kPi = 3.14159265358979f;

// Where the ray from `from` (inside the rectangle or on its edge) at `angle` (radians,
// counter-clockwise from +x) leaves the rectangle.
Vec2 BoundaryAt(const RectF& rect, Vec2 from, float angle) {
    float dx = std::cos(angle), dy = std::sin(angle);
    constexpr float kTiny = 1e-6f;
    // Distances to the vertical and horizontal side the ray heads for; the nearer one is the exit.
    // A nearly parallel ray must ignore that side: from the bottom-left corner straight up, dx is
    // a tiny rounding residue and the left side is at distance 0, which would collapse the point
    // onto the pivot.
    float tx = dx > kTiny ? (rect.XMax() - from.x) / dx : dx < -kTiny ? (rect.x - from.x) / dx : 1e30f;
    float ty = dy > kTiny ? (rect.YMax() - from.y) / dy : dy < -kTiny ? (rect.y - from.y) / dy : 1e30f;
    float t = std::max(0.0f, std::min(tx, ty));
    return {from.x + dx * t, from.y + dy * t};
}

// The point a radial fill turns about, the angle a clockwise fill starts from and the
// angle of the whole turn.
struct RadialShape {
    Vec2 pivot;
    float clockwiseStart = 0;
    float span = 2 * kPi;
};

RadialShape RadialShapeOf(const RectF& rect, FillMethod method, int origin) {
    // An origin out of range takes the nearest valid one, which keeps the array lookups in bounds.
    origin = std::clamp(origin, 0, 3);
    float step = kPi / 2;
    switch (method) {
        case FillMethod::Radial90: {
            const Vec2 corners[4] = {
                {rect.x, rect.y}, {rect.x, rect.YMax()}, {rect.XMax(), rect.YMax()}, {rect.XMax(), rect.y}};
            // Each origin step moves the pivot one corner clockwise and turns the start back a
            // quarter. Bottom-left starts pointing up and sweeps to the right; top-left starts
            // pointing right and sweeps down.
            return {corners[origin], kPi / 2 - origin * step, kPi / 2};
        }
        case FillMethod::Radial180: {
            Vec2 c = rect.Center();
            const Vec2 edges[4] = {{c.x, rect.y}, {rect.x, c.y}, {c.x, rect.YMax()}, {rect.XMax(), c.y}};
            return {edges[origin], kPi - origin * step, kPi};
        }
        default:
            return {rect.Center(), -kPi / 2 + origin * step, 2 * kPi};
    }
}

}  // namespace

void BuildFilledMesh(UIMesh& mesh, const RectF& rect, const RectF& uv, const Color& color, const FillSettings& fill) {
    float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    if (amount <= 0) return;
    if (fill.method == FillMethod::Horizontal || fill.method == FillMethod::Vertical) {
        RectF part = rect;
        if (fill.method == FillMethod::Horizontal) {
            part.w = rect.w * amount;
            // Any origin other than 1 fills from the left, or from the bottom when vertical. With
            // width 100, amount 0.25 and origin 1, the part spans x 75 to 100 and u 0.75 to 1.
            if (fill.origin == 1) part.x = rect.XMax() - part.w;
        } else {
            part.h = rect.h * amount;
            if (fill.origin == 1) part.y = rect.YMax() - part.h;
        }
        // The smallest v is at the top edge, so the uv minimum is taken at the part's top-left
        // corner.
        Vec2 uvMin = UvAt(rect, uv, {part.x, part.YMax()});
        Vec2 uvMax = UvAt(rect, uv, {part.XMax(), part.y});
        mesh.AddRect(part, RectF{uvMin.x, uvMin.y, uvMax.x - uvMin.x, uvMax.y - uvMin.y}, color);
        return;
    }
    // Radial: a fan from the pivot over the swept angle, with a point at every rectangle
    // corner the sweep passes so the edge stays straight.
    RadialShape shape = RadialShapeOf(rect, fill.method, fill.origin);
    float sweep = amount * shape.span;
    float direction = fill.clockwise ? -1.0f : 1.0f;
    // A counter-clockwise fill starts where a full clockwise one would end.
    float start = fill.clockwise ? shape.clockwiseStart : shape.clockwiseStart - shape.span;
    Vec2 c = shape.pivot;
    int center = mesh.AddVertex(c, color, UvAt(rect, uv, c));
    // Keeps its capacity between calls, so it must be cleared before each use.
    static thread_local std::vector<float> angles;
    angles.clear();
    angles.push_back(0);
    for (int i = 0; i < 4; ++i) {
        Vec2 corner{i == 0 || i == 3 ? rect.XMax() : rect.x, i < 2 ? rect.YMax() : rect.y};
        if (std::fabs(corner.x - c.x) < 1e-4f && std::fabs(corner.y - c.y) < 1e-4f) continue;  // the pivot itself
        // The corner's offset from the start, in the direction of the sweep, in [0, 2pi).
        float offset = (std::atan2(corner.y - c.y, corner.x - c.x) - start) * direction;
        // fmod keeps the sign of its input, so a negative remainder is lifted by a full turn. For
        // a square, a clockwise Radial360 from the bottom at amount 0.5 has a sweep of pi: the
        // bottom-left corner gets pi/4 and the top-left 3pi/4, both kept, while the right-hand
        // corners get 5pi/4 and 7pi/4 and are dropped.
        offset = std::fmod(offset, 2 * kPi);
        if (offset < 0) offset += 2 * kPi;
        // Corners at the very start or end are left out, since those points are added anyway and
        // would form empty triangles.
        if (offset > 1e-5f && offset < sweep - 1e-5f) angles.push_back(offset);
    }
    angles.push_back(sweep);
    // Corners were found in a fixed order, but the fan needs its rim points in sweep order or its
    // triangles would overlap.
    std::sort(angles.begin(), angles.end());
    int previous = -1;
    for (float offset : angles) {
        Vec2 p = BoundaryAt(rect, c, start + offset * direction);
        int index = mesh.AddVertex(p, color, UvAt(rect, uv, p));
        // The first rim point has no predecessor, so n points give n - 1 triangles. Winding
        // follows the sweep: clockwise fills give clockwise triangles, unlike AddRect.
        if (previous >= 0) mesh.AddTriangle(center, previous, index);
        previous = index;
    }
}

}  // namespace engine
