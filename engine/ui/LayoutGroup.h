// Automatic layout: horizontal, vertical and grid groups that place their children, a
// content size fitter that sizes its rectangle to its content, and a layout element that
// overrides a child's sizes. The layout runs before each frame is drawn, in four passes:
// widths bottom-up, widths top-down, then heights bottom-up (text wraps to its new width)
// and heights top-down. Placed children are anchored at their parent's top-left corner.
// Main thread only.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/Geometry.h"
#include "engine/render/TextLayout.h"

namespace engine {

class RectTransform;

struct RectOffset {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

// Sizes one element offers its group along one axis.
struct LayoutSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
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

    // The group's own sizes from its children's, computed by the layout pass.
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

// The layout sizes of an element along an axis (0 horizontal, 1 vertical), as its group sees
// them: its own group's, else its graphics', overridden by a LayoutElement.
LayoutSizes ElementSizes(RectTransform& element, int axis);

// Runs the four layout passes over a subtree.
void RunLayout(RectTransform& root);

}  // namespace engine
