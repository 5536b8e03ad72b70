// The placement of a UI element: anchors in the parent's rectangle, a pivot, an anchored
// position and a size delta, as a Transform, so tweens and parents work on UI like on any
// object. The rectangle follows the parent's at once (it is computed on request); the local
// position is the anchored position plus the anchors' reference point. When something moves
// the local position directly (a tween), the anchored position follows on the next sync.
// UI world space is screen pixels with y up from the bottom-left; Screen* helpers give y
// down from the top-left, as SDL and the automation driver use. Main thread only.
#pragma once

#include "engine/core/Transform.h"
#include "engine/render/Affine2D.h"
#include "engine/render/Geometry.h"
#include "engine/ui/LayoutSizes.h"

namespace engine {

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vec2 AnchorMin() const { return m_AnchorMin; }
    Vec2 AnchorMax() const { return m_AnchorMax; }
    Vec2 Pivot() const { return m_Pivot; }
    Vec2 AnchoredPosition();
    Vec2 SizeDelta() const { return m_SizeDelta; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);
    // Makes the rectangle `size` long on the axis, whatever the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors stretched over the whole parent with no margins.
    void StretchToParent();

    // The rectangle in local space, relative to the pivot.
    RectF Rect() const { return RectIn(ParentRect()); }
    // The same, given the rectangle of the parent (RectF{} under a plain object): a walk down
    // the tree that knows each parent's rectangle need not compute it again up to the root.
    RectF RectIn(const RectF& parentRect) const;
    // Local space to UI world space, through the chain of UI parents (a UI element under a
    // plain object is placed on the screen directly).
    Affine2D WorldMatrix();
    // Bottom-left, top-left, top-right, bottom-right, in UI world space.
    void GetWorldCorners(Vec2 (&corners)[4]);
    // The rectangle's bounding box on the screen, y down.
    RectF ScreenRect();
    Vec2 LocalToScreenPoint(Vec2 local);
    // False when the element is scaled to nothing.
    bool ScreenPointToLocalPoint(Vec2 screen, Vec2& local);
    bool ContainsScreenPoint(Vec2 screen);

    // Brings the local position in line with the anchors (and adopts a direct move).
    void Sync() { SyncIn(ParentRect()); }
    // The same, given the rectangle of the parent, as for RectIn.
    void SyncIn(const RectF& parentRect);

    // The screen height that turns UI world y into screen y; set by the UI system.
    static float ScreenHeight();

    // The element's sizes along an axis (0 horizontal, 1 vertical) as the layout pass last
    // computed them; kept here so that a group reads its children's without computing again.
    const LayoutSizes& GetLayoutSizes(int axis) const { return m_LayoutSizes[axis == 0 ? 0 : 1]; }
    void SetLayoutSizes(int axis, const LayoutSizes& sizes) { m_LayoutSizes[axis == 0 ? 0 : 1] = sizes; }

private:
    RectF ParentRect() const;
    Vec2 AnchorReference(const RectF& parentRect) const;

    Vec2 m_AnchorMin{0.5f, 0.5f};
    Vec2 m_AnchorMax{0.5f, 0.5f};
    Vec2 m_Pivot{0.5f, 0.5f};
    Vec2 m_AnchoredPosition;
    Vec2 m_SizeDelta{100, 100};
    Vec2 m_Written;
    bool m_HasWritten = false;
    LayoutSizes m_LayoutSizes[2];
};

}  // namespace engine
