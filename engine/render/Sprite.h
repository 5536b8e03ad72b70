// A rectangle of a texture with a pivot, a pixels-per-unit scale and nine-slice borders.
// A plain shared value: sprites are swapped on images and renderers freely.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Geometry.h"
#include "engine/render/Texture.h"

namespace engine {

// Nine-slice borders in texture pixels.
struct SpriteBorder {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;

    bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    RectF rect;              // in texture pixels, y down from the top-left
    Vec2 pivot{0.5f, 0.5f};  // normalised, y up from the bottom-left
    float pixelsPerUnit = 100;
    SpriteBorder border;

    // The whole texture as one sprite.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, std::string name = {});
    // The texture rectangle in texture coordinates 0..1 (u right, v down).
    RectF UvRect() const;
};

}  // namespace engine
