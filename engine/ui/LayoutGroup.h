// Automatic layout: horizontal, vertical and grid groups that place their children, a
// content size fitter that sizes its rectangle to its content, and a layout element that
// overrides a child's sizes. The layout runs once before each frame is drawn, widths first
// and then heights (text wraps to its final width): for each axis a bottom-up pass computes
// the sizes that groups and fitters need, children first, and applies fitters as it goes,
// then a top-down pass lets groups place their children. So a change anywhere settles in
// the frame it is made, however deep the nesting. Placed children are anchored at their
// parent's top-left corner. Main thread only.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/Geometry.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/LayoutSizes.h"

namespace engine {

class RectTransform;

struct RectOffset {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    // -1 leaves the value to the element's content.
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The group's own sizes from its children's, which the layout pass has computed just
    // before (RectTransform::GetLayoutSizes).
    virtual LayoutSizes Calculate(RectTransform& self, int axis) = 0;
    // Places the children along the axis inside the group's rectangle.
    virtual void SetChildren(RectTransform& self, int axis) = 0;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    LayoutSizes Calculate(RectTransform& self, int axis) override;
    void SetChildren(RectTransform& self, int axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : m_Vertical(vertical) {}

private:
    // What a child offers this group: its own sizes when the group controls that size, else
    // exactly its size; flexible at least 1 when the group expands children on the axis.
    LayoutSizes ChildSizes(RectTransform& child, int axis) const;

    bool m_Vertical;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 cellSize{100, 100};
    Vec2 spacing;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    LayoutSizes Calculate(RectTransform& self, int axis) override;
    void SetChildren(RectTransform& self, int axis) override;

private:
    int Columns(RectTransform& self, int childCount) const;
};

class ContentSizeFitter : public Behaviour {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

// The layout sizes of an element along an axis (0 horizontal, 1 vertical), computed now from
// its subtree: its own group's, else its graphics', overridden by a LayoutElement. Sizes
// nothing.
LayoutSizes ElementSizes(RectTransform& element, int axis);

// Lays out a subtree: both axes, each computing sizes bottom-up and placing top-down.
void RunLayout(RectTransform& root);

}  // namespace engine
