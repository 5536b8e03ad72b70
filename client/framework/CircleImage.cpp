/*
 * Draws a sprite as a ring or disc and limits pointer hits to that shape. OnPopulateMesh builds
 * the triangles and stores the rim points as it goes; IsRaycastLocationValid later runs the
 * even-odd test of Contains and RayCrossing over those stored points. A changed field therefore
 * reaches the hit area only through a mesh rebuild.
 */
#include "client/framework/CircleImage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/ui/RectTransform.h"

void CircleImage::Awake() {
    BaseImage::Awake();
    innerVertices.clear();
    outterVertices.clear();
}

void CircleImage::Update() {
    // The upper bound is kept from going negative because std::clamp needs ordered bounds. At
    // width 8 the default thickness of 5 becomes 4.
    float half = GetRectTransform().Rect().w / 2;
    thickness = std::clamp(thickness, 0.0f, std::max(half, 0.0f));
}

void CircleImage::OnPopulateMesh(engine::UIMesh& mesh, const engine::RectF& rect) {
    mesh.Clear();
    innerVertices.clear();
    outterVertices.clear();
    const float width = rect.w;
    const float height = rect.h;
    // The outlines are already empty here, so with a sprite the hit test then rejects every point.
    // The divisions below rely on this check.
    if (segements <= 0 || width <= 0 || height <= 0) return;

    // The rectangle is relative to the pivot, so the pivot's share of the width is -rect.x.
    const float pivotX = -rect.x / width;
    const int n = static_cast<int>(fillPercent * static_cast<float>(segements));
    const float step = 2 * std::numbers::pi_v<float> / static_cast<float>(segements);
    // With a centred pivot and width 100, rect.x is -50 and the outer radius 50; thickness 5 puts
    // the inner rim at 45.
    const float outerRadius = width * pivotX;
    const float innerRadius = width * pivotX - thickness;

    engine::RectF uv{0, 0, 0, 0};
    if (const auto& drawn = overrideSprite()) uv = drawn->UvRect();
    const float uMin = uv.x, uMax = uv.XMax(), vMin = uv.y, vMax = uv.YMax();
    // Texture v grows downwards while the mesh's y grows upwards.
    auto uvOf = [&](engine::Vec2 p) {
        return engine::Vec2{(uMin + uMax) / 2 + p.x * (uMax - uMin) / width,
                            (vMin + vMax) / 2 - p.y * (vMax - vMin) / height};
    };
    auto add = [&](engine::Vec2 p) { return mesh.AddVertex(p, color, uvOf(p)); };
    auto onCircle = [&](float radius, int k) {
        float theta = static_cast<float>(k) * step;
        return engine::Vec2{radius * std::cos(theta), radius * std::sin(theta)};
    };

    if (!fill) {
        for (int k = 0; k < n; ++k) {
            engine::Vec2 inner = onCircle(innerRadius, k);
            engine::Vec2 outer = onCircle(outerRadius, k);
            add(inner);
            innerVertices.push_back({inner.x, inner.y, 0});
            add(outer);
            outterVertices.push_back({outer.x, outer.y, 0});
        }
        // Inner points sit at even indices and outer ones at odd, so this relies on the order of
        // the add calls above.
        for (int k = 0; k + 1 < n; ++k) {
            int b = 2 * k;
            mesh.AddTriangle(b + 1, b, b + 3);
            mesh.AddTriangle(b, b + 2, b + 3);
        }
        // A full ring joins its last pair to its first: with n = 20, vertices 38 and 39 connect to
        // 0 and 1.
        if (fillPercent == 1 && n > 0) {
            mesh.AddTriangle(2 * n - 1, 2 * n - 2, 1);
            mesh.AddTriangle(2 * n - 2, 0, 1);
        }
    } else {
        add({0, 0});
        for (int k = 0; k < n; ++k) {
            engine::Vec2 outer = onCircle(outerRadius, k);
            add(outer);
            outterVertices.push_back({outer.x, outer.y, 0});
        }
        for (int i = 1; i < n; ++i) mesh.AddTriangle(i, 0, i + 1);
        if (fillPercent == 1 && n > 0) mesh.AddTriangle(n, 0, 1);
    }
}

bool CircleImage::IsRaycastLocationValid(engine::Vec2 screen) {
    if (!overrideSprite()) return true;
    engine::Vec2 local;
    if (!GetRectTransform().ScreenPointToLocalPoint(screen, local)) return false;
    return Contains(local, outterVertices, innerVertices);
}

bool CircleImage::Contains(engine::Vec2 p, const std::vector<engine::Vector3>& outer,
                           const std::vector<engine::Vector3>& inner) {
    // A point in the hole crosses each outline once, 2 in all, and is rejected; one in the ring
    // crosses the outer once and the inner 0 or 2 times. A disc's empty inner list adds nothing.
    int crossings = 0;
    RayCrossing(p, inner, crossings);
    RayCrossing(p, outer, crossings);
    return (crossings & 1) == 1;
}

void CircleImage::RayCrossing(engine::Vec2 p, const std::vector<engine::Vector3>& vertices, int& count) {
    const std::size_t size = vertices.size();
    for (std::size_t i = 0; i < size; ++i) {
        const engine::Vector3& a = vertices[i];
        const engine::Vector3& b = vertices[(i + 1) % size];
        // The half-open ranges keep a vertex shared by two rising or two falling edges from
        // counting twice. A horizontal edge never spans, so the division cannot meet a zero
        // divisor.
        bool spans = (p.y >= a.y && p.y < b.y) || (p.y >= b.y && p.y < a.y);
        if (spans && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y)) ++count;
    }
}

void CircleImage::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<CircleImage>("CircleImage")
        .Base<BaseImage>()
        .Field("fillPercent", &CircleImage::fillPercent)
        .Field("fill", &CircleImage::fill)
        .Field("thickness", &CircleImage::thickness)
        .Field("segements", &CircleImage::segements);
}
