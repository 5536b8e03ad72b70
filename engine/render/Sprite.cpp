/*
 * Makes a sprite that covers a whole texture and converts a sprite's pixel rectangle to texture
 * coordinates.
 */
#include "engine/render/Sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, std::string name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    // The size has to be read before `texture` is moved from below.
    if (texture)
        sprite->rect = RectF{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    sprite->texture = std::move(texture);
    return sprite;
}

RectF Sprite::UvRect() const {
    // Avoids dividing by zero when there is no texture or it has an empty side.
    if (!texture || texture->Width() == 0 || texture->Height() == 0) return RectF{0, 0, 1, 1};
    float tw = static_cast<float>(texture->Width());
    float th = static_cast<float>(texture->Height());
    // For example, x 64 in a texture 256 wide gives u 0.25.
    return RectF{rect.x / tw, rect.y / th, rect.w / tw, rect.h / th};
}

}  // namespace engine
