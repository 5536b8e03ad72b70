#include "engine/render/SpriteRenderer.h"

#include "engine/core/EnabledList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

void SpriteRenderer::OnEnable() {
    EnabledList<SpriteRenderer>::Current().Add(this);
}

void SpriteRenderer::OnDisable() {
    if (auto* list = EnabledList<SpriteRenderer>::Find()) list->Remove(this);
}

bool SpriteRenderer::WorldCorners(Vec2 (&corners)[4]) const {
    if (!sprite || sprite->pixelsPerUnit <= 0) return false;
    float w = sprite->rect.w / sprite->pixelsPerUnit;
    float h = sprite->rect.h / sprite->pixelsPerUnit;
    float x0 = -sprite->pivot.x * w, y0 = -sprite->pivot.y * h;
    const Vec2 local[4] = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
    const Transform& t = GetTransform();
    for (int i = 0; i < 4; ++i) {
        Vector3 world = t.TransformPoint(Vector3{local[i].x, local[i].y, 0});
        corners[i] = Vec2{world.x, world.y};
    }
    return true;
}

void SpriteRenderer::DrawQuad(DrawList& list, const Vec2 (&screen)[4]) const {
    RectF uv = sprite->UvRect();
    if (flipX) uv = RectF{uv.XMax(), uv.y, -uv.w, uv.h};
    if (flipY) uv = RectF{uv.x, uv.YMax(), uv.w, -uv.h};
    list.AddQuad(sprite->texture.get(), screen, uv, color);
}

}  // namespace engine
