/*
 * Turns a sprite's rectangle, pivot and scale into four corners and adds them to a draw list as
 * one quad. LocalCorners is the base of both the world corners and the drawing. Draw joins the
 * object's transform to the caller's map and hands over to DrawThrough, which also records the
 * screen corners and the frame number that DrawnScreenCorners answers from.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <iterator>

#include "engine/core/EnabledList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/WorldDrawOrder.h"

namespace engine {

void SpriteRenderer::OnEnable() {
    m_EnableSerial = NextWorldEnableSerial();
    EnabledList<SpriteRenderer>::Current().Add(this);
}

void SpriteRenderer::OnDisable() {
    // The list can be absent here, and then there is nothing to leave.
    if (auto* list = EnabledList<SpriteRenderer>::Find()) list->Remove(this);
}

bool SpriteRenderer::LocalCorners(Vec2 (&corners)[4]) const {
    if (!sprite || sprite->pixelsPerUnit <= 0) return false;
    float w = sprite->rect.w / sprite->pixelsPerUnit;
    float h = sprite->rect.h / sprite->pixelsPerUnit;
    // Puts the pivot at the origin: a 200 by 100 pixel sprite at 100 pixels per unit with a
    // centred pivot is 2 by 1 units and starts at (-1, -0.5).
    float x0 = -sprite->pivot.x * w, y0 = -sprite->pivot.y * h;
    corners[0] = {x0, y0};
    corners[1] = {x0 + w, y0};
    corners[2] = {x0 + w, y0 + h};
    corners[3] = {x0, y0 + h};
    return true;
}

bool SpriteRenderer::WorldCorners(Vec2 (&corners)[4]) const {
    Vec2 local[4];
    if (!LocalCorners(local)) return false;
    const Transform& t = GetTransform();
    for (int i = 0; i < 4; ++i) {
        Vector3 world = t.TransformPoint(Vector3{local[i].x, local[i].y, 0});
        corners[i] = Vec2{world.x, world.y};
    }
    return true;
}

void SpriteRenderer::Draw(DrawList& list, const Affine2D& worldToScreen) const {
    DrawThrough(list, worldToScreen * WorldAffineOf(GetTransform()));
}

void SpriteRenderer::DrawThrough(DrawList& list, const Affine2D& localToScreen, float alpha) const {
    Vec2 local[4];
    if (!LocalCorners(local)) return;
    // The draw list wants top-left, top-right, bottom-right, bottom-left.
    const Vec2 screen[4] = {localToScreen.Apply(local[3]), localToScreen.Apply(local[2]), localToScreen.Apply(local[1]),
                            localToScreen.Apply(local[0])};
    std::copy(std::begin(screen), std::end(screen), m_Drawn);
    m_DrawnFrame = Time::FrameCount();
    RectF uv = sprite->UvRect();
    // A flip starts at the far edge and runs backwards, so u 0.25 with width 0.5 becomes 0.75 with
    // width -0.5. The corners do not move: the picture is mirrored within its quad, not around the
    // pivot.
    if (flipX) uv = RectF{uv.XMax(), uv.y, -uv.w, uv.h};
    if (flipY) uv = RectF{uv.x, uv.YMax(), uv.w, -uv.h};
    Color tinted = color;
    tinted.a *= alpha;
    list.AddQuad(sprite->texture.get(), screen, uv, tinted);
}

// A frame number of -1 means never drawn. A drawing made in frame 10 is reported in frames 10 and
// 11 and refused from 12 on.
bool SpriteRenderer::DrawnScreenCorners(Vec2 (&corners)[4]) const {
    // Asked between frames or early in the next one (the automation driver), the latest
    // drawing is the previous frame's.
    if (m_DrawnFrame < 0 || m_DrawnFrame < Time::FrameCount() - 1 || !IsActiveAndEnabled()) return false;
    std::copy(std::begin(m_Drawn), std::end(m_Drawn), corners);
    return true;
}

// Maps the origin and the two unit points: the origin's image is the translation, and the
// differences from it are the images of the axes. World z is dropped.
Affine2D WorldAffineOf(const Transform& t) {
    Vector3 o = t.TransformPoint(Vector3{0, 0, 0});
    Vector3 x = t.TransformPoint(Vector3{1, 0, 0});
    Vector3 y = t.TransformPoint(Vector3{0, 1, 0});
    return Affine2D{x.x - o.x, x.y - o.y, y.x - o.x, y.y - o.y, o.x, o.y};
}

}  // namespace engine
