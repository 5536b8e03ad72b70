// 2D hit areas on scene objects (box, circle, polygon) and the world's point and ray
// queries against them. An area takes part while it is enabled on an active object. Shapes
// are given in the object's local space and follow its transform. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/input/HitShapes.h"

namespace engine {

class HitArea2D : public Behaviour {
public:
    // The physics-style layer of this area (0..31), matched against query masks.
    int layer = 0;
    Vec2 offset;

    // An area whose transform is scaled to zero covers no point.
    bool OverlapPoint(Vec2 world) const;
    // Distance along the ray in world units, or nothing.
    std::optional<float> Raycast(const Ray2D& worldRay) const;
    long long EnableSerial() const { return m_EnableSerial; }

protected:
    virtual bool ContainsLocal(Vec2 local) const = 0;
    virtual std::optional<float> RayLocal(const Ray2D& local) const = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    long long m_EnableSerial = 0;
};

class BoxHitArea2D final : public HitArea2D {
public:
    Vec2 size{1, 1};

protected:
    bool ContainsLocal(Vec2 p) const override { return BoxContains(offset, size, p); }
    std::optional<float> RayLocal(const Ray2D& r) const override { return RayToBox(r, offset, size); }
};

class CircleHitArea2D final : public HitArea2D {
public:
    float radius = 0.5f;

protected:
    bool ContainsLocal(Vec2 p) const override { return CircleContains(offset, radius, p); }
    std::optional<float> RayLocal(const Ray2D& r) const override { return RayToCircle(r, offset, radius); }
};

class PolygonHitArea2D final : public HitArea2D {
public:
    std::vector<Vec2> points;

protected:
    bool ContainsLocal(Vec2 p) const override;
    std::optional<float> RayLocal(const Ray2D& r) const override;
};

struct RaycastHit2D {
    HitArea2D* area = nullptr;
    float distance = 0;
    Vec2 point;
};

// The enabled hit areas of one application. Provided as a service on first use.
class HitAreaWorld {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

    static HitAreaWorld& Current();

    // The topmost area at the point: the one whose drawing is on top (WorldDrawOrder.h: its
    // own renderer, else its sorting group, else the topmost renderer below it), areas with
    // nothing drawn below every drawn one; among areas that rank the same, the one enabled
    // last.
    HitArea2D* OverlapPoint(Vec2 world, uint32_t layerMask = kAllLayers) const;
    std::vector<HitArea2D*> OverlapPointAll(Vec2 world, uint32_t layerMask = kAllLayers) const;
    // The nearest area along the ray within `maxDistance` (ray-direction units); a ray with no
    // direction is a point query.
    std::optional<RaycastHit2D> Raycast(const Ray2D& ray, float maxDistance = 1e30f,
                                        uint32_t layerMask = kAllLayers) const;

    void Add(HitArea2D* area);
    void Remove(HitArea2D* area);

private:
    std::vector<std::weak_ptr<HitArea2D>> m_Areas;
};

}  // namespace engine
