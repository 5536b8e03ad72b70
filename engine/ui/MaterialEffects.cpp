/*
 * Rebuilds a graphic's triangles to show what its material's shader name asks for. ApplyMaterial
 * picks the effect: a guide mask replaces the mesh with the area around a hole, while the shine
 * leaves the mesh alone and appends a band of light to the overlay. Both cut convex polygons with
 * ClipToConvex and turn the pieces back into triangles through AddEffectPolygon. Parameters are
 * read from the material by name; when a hole's size is missing or not positive, the graphic stays
 * as it was.
 */
#include "engine/ui/MaterialEffects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/ConvexClip.h"

namespace engine {
namespace {

constexpr float kEffectPi = 3.14159265358979f;
// ReadMaterial accepts just these names. A name added here also needs a branch in ApplyMaterial,
// or it draws like UI/Default.
constexpr std::string_view kEffectShaders[] = {kDefaultShader, kGuideMaskCircleShader, kGuideMaskRectShader,
                                               kShineShader};

ClipVertex EffectVertex(Vec2 local, const Color& color, Vec2 uv) {
    return ClipVertex{MakeVertex(local, color, uv.x, uv.y), local};
}

// The graphic's own triangles as convex polygons, the two halves of each quad joined, so
// cutting them leaves no seam along a diagonal.
void EffectPolygons(const UIMesh& mesh, std::vector<std::vector<ClipVertex>>& out) {
    out.clear();
    auto vertex = [&](int i) {
        const UIVertex& v = mesh.vertices[i];
        return EffectVertex(v.position, v.color, v.uv);
    };
    auto cross = [&](int a, int b, int c) {
        Vec2 p = mesh.vertices[a].position, q = mesh.vertices[b].position, r = mesh.vertices[c].position;
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    const auto& ix = mesh.indices;
    for (size_t t = 0; t + 3 <= ix.size(); t += 3) {
        // Matches two triangles that share their first corner and a diagonal: indices 0 1 2 0 2 3
        // become the polygon 0 1 2 3. If either triangle has no area, a product is 0 and the two
        // stay separate.
        bool quad = t + 6 <= ix.size() && ix[t + 3] == ix[t] && ix[t + 4] == ix[t + 2] &&
                    cross(ix[t], ix[t + 1], ix[t + 2]) * cross(ix[t], ix[t + 2], ix[t + 5]) > 0 &&
                    cross(ix[t], ix[t + 1], ix[t + 2]) * cross(ix[t + 1], ix[t + 2], ix[t + 5]) > 0 &&
                    cross(ix[t], ix[t + 1], ix[t + 2]) * cross(ix[t + 2], ix[t + 5], ix[t]) > 0;
        if (quad) {
            out.push_back({vertex(ix[t]), vertex(ix[t + 1]), vertex(ix[t + 2]), vertex(ix[t + 5])});
            // Together with the loop's own step this passes over both triangles of the quad.
            t += 3;
        } else {
            out.push_back({vertex(ix[t]), vertex(ix[t + 1]), vertex(ix[t + 2])});
        }
    }
}

void AddEffectPolygon(UIMesh& mesh, const std::vector<ClipVertex>& polygon) {
    if (polygon.size() < 3) return;
    // Taken before the vertices are added, so polygons can be appended to a mesh that already
    // holds others.
    int base = static_cast<int>(mesh.vertices.size());
    for (const ClipVertex& v : polygon) {
        const DrawVertex& d = v.vertex;
        mesh.AddVertex(v.local, Color::FromRgba8(d.r, d.g, d.b, d.a), Vec2{d.u, d.v});
    }
    // A fan from the first corner is enough because the polygon is convex: five corners give
    // (0,1,2), (0,2,3) and (0,3,4).
    for (int k = 1; k + 1 < static_cast<int>(polygon.size()); ++k) mesh.AddTriangle(base, base + k, base + k + 1);
}

// The rectangle without a convex hole around `center`: one trapezoid from each side of the
// hole out past the rectangle, cut to it. A hole partly or wholly outside still works.
void BuildHoleMesh(UIMesh& mesh, const RectF& rect, const std::vector<Vec2>& hole, Vec2 center, const Color& color,
                   const Affine2D& localToUv) {
    const Vec2 corners[4] = {
        {rect.x, rect.y}, {rect.XMax(), rect.y}, {rect.XMax(), rect.YMax()}, {rect.x, rect.YMax()}};
    float farthest = 0;
    for (const Vec2& c : corners) farthest = std::max(farthest, (c - center).Length());
    float nearest = 1e30f;
    for (size_t k = 0; k < hole.size(); ++k) {
        Vec2 a = hole[k], b = hole[(k + 1) % hole.size()];
        Vec2 edge = b - a;
        float length = edge.Length();
        if (length <= 0) continue;
        // The cross product divided by the edge's length is the distance from the centre to the
        // line through that edge.
        nearest = std::min(nearest, std::fabs(edge.x * (center.y - a.y) - edge.y * (center.x - a.x)) / length);
    }
    // Enlarged by this factor, even the hole's nearest edge lies beyond the farthest corner, so
    // the trapezoids cover the whole rectangle. For a hole 10 from centre to edge in the middle of
    // a 200 by 100 rectangle, farthest is about 111.8 and scale about 12.7, which puts the outer
    // edges about 127 away.
    float scale = nearest > 0 ? farthest / nearest * 1.05f + 1.0f : 1.0f;
    mesh.Clear();
    std::vector<ClipVertex> quad, cut, scratch;
    for (size_t k = 0; k < hole.size(); ++k) {
        Vec2 a = hole[k], b = hole[(k + 1) % hole.size()];
        Vec2 farA = center + (a - center) * scale, farB = center + (b - center) * scale;
        quad.clear();
        for (Vec2 p : {a, b, farB, farA}) quad.push_back(EffectVertex(p, color, localToUv.Apply(p)));
        ClipToConvex(quad, corners, 4, cut, scratch);
        AddEffectPolygon(mesh, cut);
    }
}

Color EffectColor(const UIMesh& mesh) {
    return mesh.vertices.empty() ? Color{} : mesh.vertices.front().color;
}

void ApplyGuideMask(const Material& material, const MaterialDrawContext& context, bool round, UIMesh& mesh) {
    Affine2D localToUv;
    if (mesh.vertices.empty() || !AffineUvMap(mesh, localToUv)) return;
    Material::Vector4 c = material.GetVector("_Center");
    Vec2 center = context.canvasToLocal.Apply({c[0], c[1]});
    // Canvas units to local units, for sizes.
    float unit = std::sqrt(std::fabs(context.canvasToLocal.Determinant()));
    std::vector<Vec2> hole;
    if (round) {
        // The determinant is a ratio of areas, so its root is the ratio of lengths: doubling both
        // axes gives 4, and a unit of 2.
        float radius = material.GetFloat("_Slider") * unit;
        if (!(radius > 0)) return;
        // Segments of about four pixels keep the rim round at any size.
        float pixels = radius / context.localPerPixel;
        // A radius of 100 pixels gives 157 segments; the floor of 32 applies below about 20 pixels
        // and the cap of 256 from about 163.
        int segments = std::clamp(static_cast<int>(2 * kEffectPi * pixels / 4), 32, 256);
        for (int k = 0; k < segments; ++k) {
            float angle = 2 * kEffectPi * static_cast<float>(k) / static_cast<float>(segments);
            hole.push_back(center + Vec2{std::cos(angle), std::sin(angle)} * radius);
        }
    } else {
        float hx = material.GetFloat("_SliderX"), hy = material.GetFloat("_SliderY");
        if (!(hx > 0) || !(hy > 0)) return;
        // The corners must go round the rectangle in order, since BuildHoleMesh joins each one to
        // the next. Mapping them one by one keeps the hole aligned with the canvas when the
        // graphic itself is rotated.
        for (Vec2 corner : {Vec2{-hx, -hy}, Vec2{hx, -hy}, Vec2{hx, hy}, Vec2{-hx, hy}}) {
            hole.push_back(context.canvasToLocal.Apply(Vec2{c[0], c[1]} + corner));
        }
    }
    // EffectColor copies the first vertex's colour before BuildHoleMesh clears the mesh; the whole
    // dimming takes that one colour.
    BuildHoleMesh(mesh, context.rect, hole, center, EffectColor(mesh), localToUv);
}

// A band leaning right as it rises, brightest along its middle, fading to nothing at its sides.
void ApplyShine(const Material& material, const MaterialDrawContext& context, const UIMesh& mesh, UIMesh& overlay) {
    const RectF& rect = context.rect;
    float time = material.GetFloat("_AniTime");
    float width = std::max(0.0f, material.GetFloat("_ShineWidth", 0.25f)) * rect.w;
    float strength = std::clamp(material.GetFloat("_ShineStrength", 0.75f), 0.0f, 1.0f);
    if (width <= 0 || strength <= 0 || rect.w <= 0 || rect.h <= 0) return;
    const float lean = 0.5f;  // x per unit of y
    float half = width / 2, reach = lean * rect.h / 2;
    // The sweep starts and ends with the leaning band just outside the rectangle. With x from -100
    // to 100, height 100 and the default width, half and reach are both 25, so the middle runs
    // from -150 to 150 and is at 0 when time is 0.5.
    float from = rect.x - half - reach, to = rect.XMax() + half + reach;
    float middle = from + (to - from) * time;  // at the rectangle's vertical centre
    float cy = rect.Center().y, y0 = rect.y - 1, y1 = rect.YMax() + 1;
    auto xAt = [&](float offset, float y) { return middle + offset + lean * (y - cy); };
    static thread_local std::vector<std::vector<ClipVertex>> polygons;
    std::vector<ClipVertex> cut, scratch;
    EffectPolygons(mesh, polygons);
    // Each side of the middle line is cut separately so that vertices fall on the line itself.
    // Alpha is set at vertices, so one band cut whole would have none at its brightest place.
    for (float side : {-1.0f, 1.0f}) {
        const Vec2 band[4] = {
            {xAt(0, y0), y0}, {xAt(side * half, y0), y0}, {xAt(side * half, y1), y1}, {xAt(0, y1), y1}};
        for (const auto& polygon : polygons) {
            if (!BoundsOverlap(polygon, band, 4)) continue;
            ClipToConvex(polygon, band, 4, cut, scratch);
            for (ClipVertex& v : cut) {
                float across = std::fabs(v.local.x - xAt(0, v.local.y)) / half;
                // Halfway between the middle and a side, with the default strength, light is 0.5 *
                // 0.75 = 0.375, and an alpha of 255 becomes 96.
                float light = std::clamp(1.0f - across, 0.0f, 1.0f) * strength;
                v.vertex.r = v.vertex.g = v.vertex.b = 255;
                v.vertex.a = static_cast<uint8_t>(std::lround(v.vertex.a * light));
            }
            AddEffectPolygon(overlay, cut);
        }
    }
}

}  // namespace

bool IsKnownShader(std::string_view shader) {
    return std::find(std::begin(kEffectShaders), std::end(kEffectShaders), shader) != std::end(kEffectShaders);
}

std::string KnownShaders() {
    std::string out;
    for (std::string_view name : kEffectShaders) out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
}

// UI/Default matches no branch and leaves both meshes untouched. The overlay is never cleared
// here, only appended to.
void ApplyMaterial(const Material& material, const MaterialDrawContext& context, UIMesh& mesh, UIMesh& overlay) {
    const std::string& shader = material.Shader();
    if (shader == kGuideMaskCircleShader) {
        ApplyGuideMask(material, context, true, mesh);
    } else if (shader == kGuideMaskRectShader) {
        ApplyGuideMask(material, context, false, mesh);
    } else if (shader == kShineShader) {
        ApplyShine(material, context, mesh, overlay);
    }
}

}  // namespace engine
