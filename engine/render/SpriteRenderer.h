// Draws a sprite at its object's place in the 2D world, ordered by drawing layer and then by
// sorting order (higher on top). It knows no camera: whoever draws the world passes the map
// from world points to screen pixels. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/DrawList.h"
#include "engine/render/GraphicTargets.h"
#include "engine/render/Sprite.h"

namespace engine {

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
    // Adds the sprite to `list`, its corners placed by `worldToScreen` (Vec2 to Vec2).
    template <class WorldToScreen>
    void Draw(DrawList& list, const WorldToScreen& worldToScreen) const {
        Vec2 world[4];
        if (!WorldCorners(world)) return;
        // The draw list wants top-left, top-right, bottom-right, bottom-left.
        const Vec2 screen[4] = {worldToScreen(world[3]), worldToScreen(world[2]), worldToScreen(world[1]),
                                worldToScreen(world[0])};
        DrawQuad(list, screen);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void DrawQuad(DrawList& list, const Vec2 (&screen)[4]) const;
};

}  // namespace engine
