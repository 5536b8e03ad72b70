// Draws a sprite at its object's place in the 2D world, ordered by drawing layer and then by
// sorting order (higher on top). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"

namespace engine {

class Camera2D;

class SpriteRenderer : public Behaviour {
public:
    std::shared_ptr<Sprite> sprite;
    Color color;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;

    // The sprite's four corners in world space (bottom-left, bottom-right, top-right,
    // top-left); false without a sprite.
    bool WorldCorners(Vec2 (&corners)[4]) const;
    void Draw(DrawList& list, const Camera2D& camera) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
