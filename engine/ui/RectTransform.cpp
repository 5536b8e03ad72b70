/*
 * Computes where a UI element lies from its anchors, pivot, anchored position and size delta.
 * Sizes are derived on request from the parent's rectangle, up the chain to the first object that
 * is not a RectTransform. The position is also stored in the Transform, so the setters end in
 * Sync, which reconciles the two and remembers what it wrote in order to notice direct moves. The
 * world and screen helpers build on WorldMatrix, which syncs the element and its UI ancestors
 * first.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Services.h"
#include "engine/render/Renderer.h"

namespace engine {

float RectTransform::ScreenHeight() {
    if (Application* app = Application::Current()) {
        if (auto* renderer = app->Services().Find<Renderer>()) return static_cast<float>(renderer->ScreenHeight());
    }
    // Used when no application is running or it has no renderer, so that the screen helpers still
    // give a result.
    return 1280;
}

RectF RectTransform::ParentRect() const {
    GameObject* parent = GetGameObject().Parent();
    // With an empty parent rectangle the anchors add nothing: the size is the size delta alone and
    // the reference point is the origin.
    if (!parent) return RectF{};
    auto* rect = dynamic_cast<RectTransform*>(&parent->GetTransform());
    return rect ? rect->Rect() : RectF{};
}

RectF RectTransform::RectIn(const RectF& parent) const {
    // Anchors 0 to 1 in a parent 400 wide with a size delta of -20 give 380; a pivot of 0.5 then
    // puts the left edge at -190.
    float w = (m_AnchorMax.x - m_AnchorMin.x) * parent.w + m_SizeDelta.x;
    float h = (m_AnchorMax.y - m_AnchorMin.y) * parent.h + m_SizeDelta.y;
    return RectF{-m_Pivot.x * w, -m_Pivot.y * h, w, h};
}

Vec2 RectTransform::AnchorReference(const RectF& parent) const {
    // The reference point lies between the anchors in the pivot's proportion: anchors 0.2 and 0.6
    // with a pivot of 0.5 give 0.4 of the parent's width.
    float ax = m_AnchorMin.x + (m_AnchorMax.x - m_AnchorMin.x) * m_Pivot.x;
    float ay = m_AnchorMin.y + (m_AnchorMax.y - m_AnchorMin.y) * m_Pivot.y;
    return Vec2{parent.x + ax * parent.w, parent.y + ay * parent.h};
}

void RectTransform::SyncIn(const RectF& parentRect) {
    Vector3 local = LocalPosition();
    if (m_HasWritten && (local.x != m_Written.x || local.y != m_Written.y)) {
        // Moved directly since the last sync: the anchored position follows the move.
        m_AnchoredPosition = m_AnchoredPosition + (Vec2{local.x, local.y} - m_Written);
    }
    Vec2 wanted = AnchorReference(parentRect) + m_AnchoredPosition;
    // Writing only on a difference avoids needless changes to the Transform while nothing moves.
    if (!m_HasWritten || wanted.x != local.x || wanted.y != local.y) {
        SetLocalPosition(Vector3{wanted.x, wanted.y, local.z});
    }
    m_Written = wanted;
    m_HasWritten = true;
}

Vec2 RectTransform::AnchoredPosition() {
    Sync();
    return m_AnchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    // Adopts any direct move first. Otherwise the second Sync would take that old move for a new
    // one and add it to v.
    Sync();
    m_AnchoredPosition = v;
    Sync();
}

void RectTransform::SetAnchorMin(Vec2 v) {
    m_AnchorMin = v;
    Sync();
}
void RectTransform::SetAnchorMax(Vec2 v) {
    m_AnchorMax = v;
    Sync();
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    m_AnchorMin = min;
    m_AnchorMax = max;
    Sync();
}
void RectTransform::SetPivot(Vec2 v) {
    m_Pivot = v;
    Sync();
}
void RectTransform::SetSizeDelta(Vec2 v) {
    m_SizeDelta = v;
    Sync();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    RectF parent = ParentRect();
    if (axis == Axis::Horizontal) {
        // Solves RectIn for the size delta: in a parent 400 wide, anchors 0.25 to 0.75 cover 200,
        // so a size of 300 needs a delta of 100.
        m_SizeDelta.x = size - (m_AnchorMax.x - m_AnchorMin.x) * parent.w;
    } else {
        m_SizeDelta.y = size - (m_AnchorMax.y - m_AnchorMin.y) * parent.h;
    }
    Sync();
}

void RectTransform::StretchToParent() {
    m_AnchorMin = {0, 0};
    m_AnchorMax = {1, 1};
    m_SizeDelta = {0, 0};
    m_AnchoredPosition = {0, 0};
    Sync();
}

Affine2D RectTransform::WorldMatrix() {
    Sync();
    Vector3 p = LocalPosition();
    Vector3 s = LocalScale();
    Affine2D local = Affine2D::TRS(Vec2{p.x, p.y}, LocalEulerAngles().z, Vec2{s.x, s.y});
    GameObject* parent = GetGameObject().Parent();
    if (!parent) return local;
    // The parent's matrix goes on the left, so a point passes through the element's own placement
    // first and then its ancestors'.
    if (auto* rect = dynamic_cast<RectTransform*>(&parent->GetTransform())) return rect->WorldMatrix() * local;
    // Under a plain object (a root canvas under "UIRoot") the element is placed on the
    // screen directly, as the canvas pass draws it.
    return local;
}

void RectTransform::GetWorldCorners(Vec2 (&corners)[4]) {
    Affine2D world = WorldMatrix();
    RectF r = Rect();
    corners[0] = world.Apply({r.x, r.y});
    corners[1] = world.Apply({r.x, r.YMax()});
    corners[2] = world.Apply({r.XMax(), r.YMax()});
    corners[3] = world.Apply({r.XMax(), r.y});
}

RectF RectTransform::ScreenRect() {
    Vec2 c[4];
    GetWorldCorners(c);
    RectF world = RectF::Bounding(c);
    // The top edge in y-up space becomes the rectangle's y: on a screen 1280 high, a box from 100
    // to 150 starts at 1130.
    return RectF{world.x, ScreenHeight() - world.YMax(), world.w, world.h};
}

Vec2 RectTransform::LocalToScreenPoint(Vec2 local) {
    Vec2 world = WorldMatrix().Apply(local);
    return Vec2{world.x, ScreenHeight() - world.y};
}

bool RectTransform::ScreenPointToLocalPoint(Vec2 screen, Vec2& local) {
    Affine2D inverse;
    if (!WorldMatrix().Invert(inverse)) return false;
    local = inverse.Apply(Vec2{screen.x, ScreenHeight() - screen.y});
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) {
    Vec2 local;
    // Testing in local space follows the element's rotation, which its screen bounding box would
    // not. Points on the edges count as inside.
    if (!ScreenPointToLocalPoint(screen, local)) return false;
    RectF r = Rect();
    return local.x >= r.x && local.x <= r.XMax() && local.y >= r.y && local.y <= r.YMax();
}

}  // namespace engine
