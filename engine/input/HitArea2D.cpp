/*
 * Answers point and ray queries against the enabled hit areas. An area joins the application's
 * HitAreaWorld when enabled and leaves when disabled; the world holds weak pointers, so it keeps
 * no area alive. A query skips inactive areas and unwanted layers, then each area maps the point
 * or ray into its local space, where its shape decides. Point hits are sorted by drawing order,
 * ray hits compared by distance alone.
 */
#include "engine/input/HitArea2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/WeakList.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Services.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldDrawOrder.h"

namespace engine {
namespace {

Vec2 ToLocal(const Transform& t, Vec2 world) {
    Vector3 local = t.InverseTransformPoint(Vector3{world.x, world.y, 0});
    return Vec2{local.x, local.y};
}

bool InMask(int layer, uint32_t mask) {
    // The range test must come first, since shifting by a negative count or by 32 and more is
    // undefined.
    return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

// An area scaled to nothing (a stage hidden by a zero scale, a pop-in from zero) covers no
// point; mapping into its space would divide by zero and could match anywhere.
bool Degenerate(const Transform& t) {
    Affine2D map = WorldAffineOf(t);
    float det = map.Determinant();
    return !std::isfinite(det) || std::fabs(det) < 1e-12f;
}

// The key counts only when drawn is true; Above does not read it otherwise.
struct Ranked {
    HitArea2D* area;
    bool drawn;
    WorldDrawKey key;
    long long enable;
};

// Topmost first: what draws on top, then (for areas that rank the same) the one enabled last.
bool Above(const Ranked& a, const Ranked& b) {
    if (a.drawn != b.drawn) return a.drawn;
    // The operands are swapped so that the greater key sorts first.
    if (a.drawn && a.key != b.key) return b.key < a.key;
    return a.enable > b.enable;
}

}  // namespace

bool HitArea2D::OverlapPoint(Vec2 world) const {
    if (Degenerate(GetTransform())) return false;
    return ContainsLocal(ToLocal(GetTransform(), world));
}

std::optional<float> HitArea2D::Raycast(const Ray2D& ray) const {
    if (Degenerate(GetTransform())) return std::nullopt;
    Vec2 origin = ToLocal(GetTransform(), ray.origin);
    // Subtracting two mapped points drops the translation. Under a scale of 2, direction (1, 0)
    // becomes (0.5, 0), so a hit at local x 1.5 from the origin is still t = 3.
    Vec2 ahead = ToLocal(GetTransform(), ray.origin + ray.direction);
    // The local direction keeps the ray's parameter: t local equals t world.
    return RayLocal(Ray2D{origin, ahead - origin});
}

void HitArea2D::OnEnable() {
    m_EnableSerial = NextWorldEnableSerial();
    HitAreaWorld::Current().Add(this);
}
void HitArea2D::OnDisable() {
    HitAreaWorld::Current().Remove(this);
}

bool PolygonHitArea2D::ContainsLocal(Vec2 p) const {
    // Keeps its capacity between calls, so repeated point tests rarely allocate.
    thread_local std::vector<Vec2> moved;
    moved.assign(points.begin(), points.end());
    for (Vec2& q : moved) q = q + offset;
    return PolygonContains(moved, p);
}

std::optional<float> PolygonHitArea2D::RayLocal(const Ray2D& r) const {
    std::vector<Vec2> moved(points);
    for (Vec2& q : moved) q = q + offset;
    return RayToPolygon(r, moved);
}

HitAreaWorld& HitAreaWorld::Current() {
    Application& app = Application::Require("2D hit areas");
    if (auto* world = app.Services().Find<HitAreaWorld>()) return *world;
    app.Services().Provide(std::make_shared<HitAreaWorld>());
    return *app.Services().Find<HitAreaWorld>();
}

void HitAreaWorld::Add(HitArea2D* area) {
    // Removing first keeps an area from being listed, and so reported, twice.
    Remove(area);
    m_Areas.push_back(area->WeakFromThis<HitArea2D>());
}

void HitAreaWorld::Remove(HitArea2D* area) {
    EraseWeak(m_Areas, area);
}

std::vector<HitArea2D*> HitAreaWorld::OverlapPointAll(Vec2 world, uint32_t layerMask) const {
    std::vector<Ranked> ranked;
    for (const auto& weak : m_Areas) {
        auto area = weak.lock();
        if (!area || !area->IsActiveAndEnabled() || !InMask(area->layer, layerMask)) continue;
        if (!area->OverlapPoint(world)) continue;
        // The lock ends with this iteration, so the raw pointers handed out do not keep their
        // areas alive.
        Ranked entry{area.get(), false, {}, area->EnableSerial()};
        entry.drawn = TopDrawKeyOf(area->GetGameObject(), entry.key);
        ranked.push_back(entry);
    }
    std::sort(ranked.begin(), ranked.end(), Above);
    std::vector<HitArea2D*> found;
    found.reserve(ranked.size());
    for (const Ranked& entry : ranked) found.push_back(entry.area);
    return found;
}

HitArea2D* HitAreaWorld::OverlapPoint(Vec2 world, uint32_t layerMask) const {
    auto all = OverlapPointAll(world, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::optional<RaycastHit2D> HitAreaWorld::Raycast(const Ray2D& ray, float maxDistance, uint32_t layerMask) const {
    if (ray.direction.x == 0 && ray.direction.y == 0) {
        HitArea2D* area = OverlapPoint(ray.origin, layerMask);
        if (!area) return std::nullopt;
        // maxDistance plays no part here, as the hit lies at the origin.
        return RaycastHit2D{area, 0, ray.origin};
    }
    std::optional<RaycastHit2D> best;
    for (const auto& weak : m_Areas) {
        auto area = weak.lock();
        if (!area || !area->IsActiveAndEnabled() || !InMask(area->layer, layerMask)) continue;
        auto t = area->Raycast(ray);
        // t counts in lengths of the direction: with (2, 0), t = 3 is a point 6 units away, and 3
        // is what gets compared and returned.
        if (!t || *t > maxDistance) continue;
        // The strict comparison keeps the area enabled earlier when two are equally near.
        if (!best || *t < best->distance) best = RaycastHit2D{area.get(), *t, ray.origin + ray.direction * *t};
    }
    return best;
}

}  // namespace engine
