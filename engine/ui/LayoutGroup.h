// Automatic layout: horizontal, vertical and grid groups that place their children, a
// content size fitter that sizes its rectangle to its content, and a layout element that
// overrides a child's sizes. The layout runs once before each frame is drawn, widths first
// and then heights (text wraps to its final width): for each axis a bottom-up pass computes
// the sizes that groups and fitters need, children first, and applies fitters as it goes,
// then a top-down pass lets groups place their children. So a change anywhere settles in
// the frame it is made, however deep the nesting. Placed children are anchored at their
// parent's top-left corner. A tree whose layout inputs (LayoutInputsOf) are those it had
// after its last layout is not laid out again. Main thread only.
#pragma once

#include <cstdint>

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

// A running 64-bit hash (FNV-1a over the values' bits) of what a layout pass reads.
class LayoutFingerprint {
public:
    void Add(std::uint64_t value);
    void Add(float value);
    void Add(int value) { Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(value))); }
    void Add(bool value) { Add(static_cast<std::uint64_t>(value ? 1 : 2)); }
    void Add(Vec2 value) {
        Add(value.x);
        Add(value.y);
    }
    void Add(const void* identity) { Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(identity))); }
    std::uint64_t Value() const { return m_Value; }

private:
    std::uint64_t m_Value = 14695981039346656037ull;
};

class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    // -1 leaves the value to the element's content.
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

// Groups and fitters are the layout's drivers: a canvas without an enabled one has nothing
// to lay out. They keep themselves in EnabledList<LayoutGroup> / <ContentSizeFitter>.
class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Adds every setting that Calculate and SetChildren read. A subclass with settings of its
    // own adds them after calling this.
    virtual void AddSettingsTo(LayoutFingerprint& fingerprint) const;

    // The group's own sizes from its children's, which the layout pass has computed just
    // before (RectTransform::GetLayoutSizes).
    virtual LayoutSizes Calculate(RectTransform& self, int axis) = 0;
    // Places the children along the axis inside the group's rectangle.
    virtual void SetChildren(RectTransform& self, int axis) = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    void AddSettingsTo(LayoutFingerprint& fingerprint) const override;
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

    void AddSettingsTo(LayoutFingerprint& fingerprint) const override;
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

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// The layout sizes of an element along an axis (0 horizontal, 1 vertical), computed now from
// its subtree: its own group's, else its graphics', overridden by a LayoutElement. Sizes
// nothing.
LayoutSizes ElementSizes(RectTransform& element, int axis);

// Lays out a subtree: both axes, each computing sizes bottom-up and placing top-down.
void RunLayout(RectTransform& root);

// The fingerprint of everything RunLayout(root) reads: the active flags and rectangles of the
// subtree, its groups', fitters' and layout elements' settings, and the preferred sizes of
// the graphics whose sizes it asks for. Equal fingerprints before and after a layout mean
// that laying out again would change nothing.
std::uint64_t LayoutInputsOf(RectTransform& root);

}  // namespace engine
