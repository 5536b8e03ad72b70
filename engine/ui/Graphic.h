// The base of everything a canvas draws: a colour, a raycast-target flag, an optional
// material, and a mesh built in the rectangle's local space. Subclasses override
// OnPopulateMesh (the custom-mesh hook: any triangles, drawn with SDL_RenderGeometry) and
// MainTexture. A point hits the graphic when it is inside the rectangle, IsRaycastLocationValid
// accepts it and every RaycastFilter on the object and its parents accepts it.
// Main thread only.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/render/Geometry.h"
#include "engine/render/GraphicTargets.h"
#include "engine/render/Texture.h"
#include "engine/ui/Material.h"
#include "engine/ui/UIMesh.h"

namespace engine {

class Canvas;
class RectTransform;

// A component that narrows where its object (and the graphics below it) take raycasts,
// such as a guide mask that lets taps through only inside a hole.
class RaycastFilter {
public:
    virtual ~RaycastFilter() = default;
    // `screen` is in screen pixels, y down.
    virtual bool IsRaycastLocationValid(Vec2 screen) = 0;
};

class Graphic : public Behaviour, public ColorTarget {
public:
    Color color;
    bool raycastTarget = true;
    std::shared_ptr<Material> material;

    RectTransform& GetRectTransform() const;
    // The nearest canvas above (or on) this object; null outside a canvas.
    Canvas* GetCanvas() const;

    // Builds the mesh to draw this frame. `rect` is the rectangle in local space.
    virtual void OnPopulateMesh(UIMesh& mesh, const RectF& rect);
    virtual const Texture* MainTexture() const { return nullptr; }
    Color GetColor() const override { return color; }
    void SetColor(const Color& to) override { color = to; }

    // Extra hit test after the rectangle test; every point by default.
    virtual bool IsRaycastLocationValid(Vec2 screen);

    // Layout sizes in canvas units (-1: no opinion).
    virtual float PreferredWidth() { return -1; }
    virtual float PreferredHeight() { return -1; }

    // A multiplier applied on top of `color` by selectables (colour tint), so the authored
    // colour is kept.
    Color tint{1, 1, 1, 1};

    // Whether the point hits this graphic (rectangle, own test and filters); for the event
    // system and tests.
    bool Raycast(Vec2 screen);

protected:
    void Awake() override;
};

}  // namespace engine
