// Draws a sprite at its object's place in the 2D world, ordered as WorldDrawOrder.h says. It
// knows no camera: whoever draws the world passes the map from world points to screen
// pixels. Under a canvas it draws with the canvas instead, at its place in the UI tree (see
// docs/world.md for how its units map to the canvas's). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/Affine2D.h"
#include "engine/render/DrawList.h"
#include "engine/render/GraphicTargets.h"
#include "engine/render/Sprite.h"

namespace engine {

class Transform;

class SpriteRenderer : public Behaviour, public ColorTarget {
public:
    std::shared_ptr<Sprite> sprite;
    Color color;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;

    Color GetColor() const override { return color; }
    void SetColor(const Color& to) override { color = to; }

    // The sprite's four corners in world space (bottom-left, bottom-right, top-right,
    // top-left); false without a sprite.
    bool WorldCorners(Vec2 (&corners)[4]) const;
    // The same in the object's own space.
    bool LocalCorners(Vec2 (&corners)[4]) const;
    // Adds the sprite to `list`, world points placed on the screen by `worldToScreen`.
    void Draw(DrawList& list, const Affine2D& worldToScreen) const;
    // Draws with the object's own space mapped straight to screen pixels (y down), its
    // colour's alpha multiplied by `alpha`.
    void DrawThrough(DrawList& list, const Affine2D& localToScreen, float alpha = 1) const;

    // The screen corners (pixels, y down; top-left, top-right, bottom-right, bottom-left) it
    // was drawn at in the latest frame, wherever it was drawn (the world or a canvas); false
    // when it was not drawn in the latest frame or the one before.
    bool DrawnScreenCorners(Vec2 (&corners)[4]) const;

    // When it was last enabled; see WorldDrawOrder.h.
    long long EnableSerial() const { return m_EnableSerial; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    long long m_EnableSerial = 0;
    mutable Vec2 m_Drawn[4];
    mutable long long m_DrawnFrame = -1;
};

// The object's transform as a map of the 2D plane from its own space to world space.
Affine2D WorldAffineOf(const Transform& transform);

}  // namespace engine
