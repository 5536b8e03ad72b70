/*
 * Computes and applies automatic layout over a tree of RectTransforms. RunLayout handles the
 * horizontal axis completely before the vertical one; on each, CalculatePass stores sizes in the
 * rectangles from the leaves up and SetPass lets the groups place children from the root down. The
 * stored sizes are the link between the passes: a group's Calculate and SetChildren read what
 * CalculatePass left on its children. LayoutInputsOf walks the same tree and hashes what those
 * passes read, so it has to change whenever they start reading something new.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include <cstring>

#include "engine/core/EnabledList.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

RectTransform* RectOf(GameObject& object) {
    return object.GetComponent<RectTransform>();
}

// Decides which children a group counts and places. A disabled LayoutElement has no say, so its
// ignoreLayout flag excludes the child only while the element is enabled. The rectangle test here
// is what lets ForEachLaidOutChild dereference RectOf without checking again.
bool TakesPart(GameObject& child) {
    if (!child.ActiveInHierarchy() || child.IsDestroyed() || !RectOf(child)) return false;
    auto* element = child.GetComponent<LayoutElement>();
    return !(element && element->Enabled() && element->ignoreLayout);
}

template <class Fn>
void ForEachLaidOutChild(RectTransform& self, Fn&& fn) {
    for (const auto& child : self.GetGameObject().Children()) {
        if (TakesPart(*child)) fn(*RectOf(*child));
    }
}

float Padding(const RectOffset& p, int axis) {
    return axis == 0 ? p.left + p.right : p.top + p.bottom;
}
float Leading(const RectOffset& p, int axis) {
    return axis == 0 ? p.left : p.top;
}

float SizeOnAxis(RectTransform& rect, int axis) {
    RectF r = rect.Rect();
    return axis == 0 ? r.w : r.h;
}

// Alignment along an axis as 0 (start), 0.5 or 1 (end).
float AlignmentOn(TextAnchor anchor, int axis) {
    // The anchors are taken to be numbered row by row, three to a row. Index 5 has column 2 and
    // row 1, so it gives 1 horizontally and 0.5 vertically; the integer division by 3 is intended.
    int index = static_cast<int>(anchor);
    return axis == 0 ? (index % 3) * 0.5f : (index / 3) * 0.5f;
}

// Anchors the child at the parent's leading edge (left, or top) on the axis and puts it at
// `pos` from that edge; `size` < 0 keeps its size.
void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size = -1) {
    Vec2 min = child.AnchorMin(), max = child.AnchorMax();
    // The current size has to be read before the anchors change, because a stretched child's size
    // depends on them.
    if (size < 0) size = SizeOnAxis(child, axis);
    Vec2 anchored = child.AnchoredPosition();
    Vec2 delta = child.SizeDelta();
    Vec2 pivot = child.Pivot();
    if (axis == 0) {
        // With both anchors on the same edge the size delta is the size itself. The values of the
        // other axis are written back as they were read.
        min.x = max.x = 0;
        anchored.x = pos + size * pivot.x;
        delta.x = size;
    } else {
        min.y = max.y = 1;
        // Canvas y grows upwards while pos counts down from the top edge, hence the minus sign.
        // For pos 10, size 40 and pivot 0.5 the pivot lands at -(10 + 20) = -30.
        anchored.y = -(pos + size * (1 - pivot.y));
        delta.y = size;
    }
    child.SetAnchors(min, max);
    child.SetSizeDelta(delta);
    child.SetAnchoredPosition(anchored);
}

ContentSizeFitter::FitMode FitOn(GameObject& object, int axis) {
    auto* fitter = object.GetComponent<ContentSizeFitter>();
    if (!fitter || !fitter->Enabled()) return ContentSizeFitter::FitMode::Unconstrained;
    return axis == 0 ? fitter->horizontalFit : fitter->verticalFit;
}

LayoutGroup* GroupOn(GameObject& object) {
    auto* group = object.GetComponent<LayoutGroup>();
    return group && group->Enabled() ? group : nullptr;
}

// The element's own sizes: its group's (from the children's sizes this pass computed), else
// its graphics', overridden by a LayoutElement.
LayoutSizes OwnSizes(RectTransform& element, int axis) {
    // An enabled group hides the graphics on the same object, so a background image does not widen
    // a panel that lays out children. Without a group, the largest preferred size among the
    // enabled graphics counts.
    GameObject& object = element.GetGameObject();
    LayoutSizes sizes;
    if (LayoutGroup* group = GroupOn(object)) {
        sizes = group->Calculate(element, axis);
    } else {
        object.ForEachComponent<Graphic>([&](Graphic& graphic) {
            if (!graphic.Enabled()) return;
            float preferred = axis == 0 ? graphic.PreferredWidth() : graphic.PreferredHeight();
            sizes.preferred = std::max(sizes.preferred, preferred);
        });
    }
    if (auto* e = object.GetComponent<LayoutElement>(); e && e->Enabled()) {
        float min = axis == 0 ? e->minWidth : e->minHeight;
        float preferred = axis == 0 ? e->preferredWidth : e->preferredHeight;
        float flexible = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        // Negative values mean unset and leave the content's size in place, while 0 is a real
        // override.
        if (min >= 0) sizes.min = min;
        if (preferred >= 0) sizes.preferred = preferred;
        if (flexible >= 0) sizes.flexible = flexible;
    }
    // Keeps preferred at or above min, which the interpolation in SetChildren depends on: a
    // minimum of 80 over a preferred 50 gives 80 for both.
    sizes.preferred = std::max(sizes.preferred, sizes.min);
    return sizes;
}

// Bottom-up: the sizes of every element a group or a fitter needs, children before parents.
// A fitter sizes its element here, as soon as its content is known, so the group above it
// reads the element's final size in the same pass: nested fitters settle in one frame.
void CalculatePass(RectTransform& node, int axis, bool needed, bool applyFitters) {
    // The needed flag says that a group directly above will read this node's sizes. It is passed
    // down as hasGroup, so it reaches one level and no further.
    GameObject& object = node.GetGameObject();
    if (!object.ActiveInHierarchy()) return;
    bool hasGroup = GroupOn(object) != nullptr;
    // The children are visited before the early return below, since a plain container may still
    // hold groups or fitters deeper down.
    for (const auto& child : object.Children()) {
        if (auto* rect = RectOf(*child)) CalculatePass(*rect, axis, hasGroup, applyFitters);
    }
    auto fit = FitOn(object, axis);
    if (!needed && !hasGroup && fit == ContentSizeFitter::FitMode::Unconstrained) return;
    LayoutSizes sizes = OwnSizes(node, axis);
    node.SetLayoutSizes(axis, sizes);
    if (applyFitters && fit != ContentSizeFitter::FitMode::Unconstrained) {
        float size = fit == ContentSizeFitter::FitMode::MinSize ? sizes.min : sizes.preferred;
        // An unchanged size is not written again. A new one must be set before returning to the
        // parent, which may read the rectangle itself when it does not control its children's
        // sizes.
        if (SizeOnAxis(node, axis) != size)
            node.SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                           size);
    }
}

// Top-down: groups place their children from the sizes of the pass above.
void SetPass(RectTransform& node, int axis) {
    GameObject& object = node.GetGameObject();
    if (!object.ActiveInHierarchy()) return;
    // The group acts before the descent, so a nested group already has its final rectangle when it
    // divides its own space.
    if (LayoutGroup* group = GroupOn(object)) group->SetChildren(node, axis);
    for (const auto& child : object.Children()) {
        if (auto* rect = RectOf(*child)) SetPass(*rect, axis);
    }
}

// Visits what CalculatePass and SetPass read, in their order, with the same tests.
void AddInputs(RectTransform& node, bool needed, LayoutFingerprint& f) {
    GameObject& object = node.GetGameObject();
    f.Add(object.ActiveInHierarchy());
    // The flag is hashed before leaving, so switching a subtree off or on changes the result
    // although nothing below an inactive node is visited.
    if (!object.ActiveInHierarchy()) return;
    f.Add(node.AnchorMin());
    f.Add(node.AnchorMax());
    f.Add(node.Pivot());
    f.Add(node.AnchoredPosition());
    f.Add(node.SizeDelta());
    LayoutGroup* group = GroupOn(object);
    // Null stands for no enabled group, so adding, replacing or disabling one shows in the hash
    // even if its settings match.
    f.Add(static_cast<const void*>(group));
    if (group) group->AddSettingsTo(f);
    auto* fitter = object.GetComponent<ContentSizeFitter>();
    bool fits = fitter && fitter->Enabled();
    f.Add(fits);
    if (fits) {
        f.Add(static_cast<int>(fitter->horizontalFit));
        f.Add(static_cast<int>(fitter->verticalFit));
    }
    auto* element = object.GetComponent<LayoutElement>();
    bool overrides = element && element->Enabled();
    f.Add(overrides);
    if (overrides) {
        f.Add(element->ignoreLayout);
        for (float value : {element->minWidth, element->minHeight, element->preferredWidth, element->preferredHeight,
                            element->flexibleWidth, element->flexibleHeight})
            f.Add(value);
    }
    // Graphics matter just where OwnSizes would ask them, so a changed text outside groups and
    // fitters causes no new layout. The preferred sizes are queried afresh here, which makes this
    // the part that notices changed content.
    if ((needed || fits) && !group) {
        object.ForEachComponent<Graphic>([&](Graphic& graphic) {
            f.Add(graphic.Enabled());
            if (!graphic.Enabled()) return;
            f.Add(graphic.PreferredWidth());
            f.Add(graphic.PreferredHeight());
        });
    }
    for (const auto& child : object.Children()) {
        if (auto* rect = RectOf(*child)) {
            // The child's address makes sibling order count: swapping two children with identical
            // settings still changes the hash, as it should, because they trade places.
            f.Add(static_cast<const void*>(rect));
            AddInputs(*rect, group != nullptr, f);
        }
    }
}

}  // namespace

// Feeds the value in byte by byte, lowest first, with the xor before the multiplication as FNV-1a
// requires. The result depends on the order of the calls, so AddInputs has to visit the tree in a
// fixed order.
void LayoutFingerprint::Add(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        m_Value ^= (value >> (8 * i)) & 0xFF;
        m_Value *= 1099511628211ull;
    }
}

void LayoutFingerprint::Add(float value) {
    std::uint32_t bits;
    // The bits are hashed rather than the numeric value, so 0.0 and -0.0 differ. That can cost a
    // needless layout but cannot hide a change.
    std::memcpy(&bits, &value, sizeof bits);
    Add(static_cast<std::uint64_t>(bits));
}

void LayoutGroup::AddSettingsTo(LayoutFingerprint& f) const {
    f.Add(padding.left);
    f.Add(padding.right);
    f.Add(padding.top);
    f.Add(padding.bottom);
    f.Add(static_cast<int>(childAlignment));
}

// The enabled list is how the layout's drivers are found, so a subclass that overrides OnEnable or
// OnDisable has to call these.
void LayoutGroup::OnEnable() {
    EnabledList<LayoutGroup>::Current().Add(this);
}

void LayoutGroup::OnDisable() {
    // The list may be gone by now; then there is nothing to leave.
    if (auto* list = EnabledList<LayoutGroup>::Find()) list->Remove(this);
}

void ContentSizeFitter::OnEnable() {
    EnabledList<ContentSizeFitter>::Current().Add(this);
}

void ContentSizeFitter::OnDisable() {
    if (auto* list = EnabledList<ContentSizeFitter>::Find()) list->Remove(this);
}

// A setting that Calculate or SetChildren reads but that is absent here could change without the
// tree being laid out again. The same holds for the grid below.
void HorizontalOrVerticalLayoutGroup::AddSettingsTo(LayoutFingerprint& f) const {
    LayoutGroup::AddSettingsTo(f);
    f.Add(m_Vertical);
    f.Add(spacing);
    f.Add(childControlWidth);
    f.Add(childControlHeight);
    f.Add(childForceExpandWidth);
    f.Add(childForceExpandHeight);
}

void GridLayoutGroup::AddSettingsTo(LayoutFingerprint& f) const {
    LayoutGroup::AddSettingsTo(f);
    f.Add(cellSize);
    f.Add(spacing);
    f.Add(static_cast<int>(constraint));
    f.Add(constraintCount);
}

std::uint64_t LayoutInputsOf(RectTransform& root) {
    LayoutFingerprint fingerprint;
    // Passes the same needed value as RunLayout, since the two walks must agree on which sizes are
    // read.
    AddInputs(root, false, fingerprint);
    return fingerprint.Value();
}

LayoutSizes ElementSizes(RectTransform& element, int axis) {
    // The element's sizes are requested explicitly, so they are stored even without a group or
    // fitter on it. Fitters are left unapplied, which keeps the rectangles as they are.
    CalculatePass(element, axis, true, false);
    return element.GetLayoutSizes(axis);
}

LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis) const {
    bool controls = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    LayoutSizes sizes;
    if (controls) {
        sizes = child.GetLayoutSizes(axis);
    } else {
        // A child whose size the group leaves alone offers exactly that size.
        sizes.min = sizes.preferred = SizeOnAxis(child, axis);
    }
    // Raises a missing share to 1 but keeps a larger one, so a child with flexible 3 still gets
    // three times the surplus of a plain sibling.
    if (expand) sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::Calculate(RectTransform& self, int axis) {
    // True when the axis is the one the children are lined up on: vertical for a vertical group,
    // horizontal for a horizontal one.
    bool along = (axis == 1) == m_Vertical;
    float pad = Padding(padding, axis);
    // Padding is in the total from the start, so an empty group still asks for its padding. Three
    // children of 50 with spacing 10 and padding 5 on both sides prefer 10 + 150 + 20 = 180.
    LayoutSizes total{pad, pad, 0};
    int count = 0;
    ForEachLaidOutChild(self, [&](RectTransform& child) {
        LayoutSizes s = ChildSizes(child, axis);
        if (along) {
            total.min += s.min;
            total.preferred += s.preferred;
            total.flexible += s.flexible;
        } else {
            // Across the axis the children share the same space, so the largest one decides; the
            // padding is added per child because the total already contains it.
            total.min = std::max(total.min, s.min + pad);
            total.preferred = std::max(total.preferred, s.preferred + pad);
            total.flexible = std::max(total.flexible, s.flexible);
        }
        ++count;
    });
    if (along && count > 1) {
        total.min += spacing * static_cast<float>(count - 1);
        total.preferred += spacing * static_cast<float>(count - 1);
    }
    total.preferred = std::max(total.preferred, total.min);
    return total;
}

void HorizontalOrVerticalLayoutGroup::SetChildren(RectTransform& self, int axis) {
    bool along = (axis == 1) == m_Vertical;
    bool controls = axis == 0 ? childControlWidth : childControlHeight;
    float size = SizeOnAxis(self, axis);
    float inner = size - Padding(padding, axis);
    float alignment = AlignmentOn(childAlignment, axis);

    if (!along) {
        ForEachLaidOutChild(self, [&](RectTransform& child) {
            LayoutSizes s = ChildSizes(child, axis);
            // As much of the space as the child takes: all of it when flexible, else its
            // preferred size, never below its minimum.
            float space = std::max(s.min, std::min(inner, s.flexible > 0 ? inner : s.preferred));
            // With 200 inside, a centred child of 120 starts 40 after the padding. If its minimum
            // is 250 the offset is -25, and it sticks out equally on both sides.
            float pos = Leading(padding, axis) + (inner - space) * alignment;
            if (controls) {
                SetChildAlongAxis(child, axis, pos, space);
            } else {
                SetChildAlongAxis(child, axis, pos + (space - SizeOnAxis(child, axis)) * alignment);
            }
        });
        return;
    }
    // Along the axis: each child between its minimum and preferred size as the space allows,
    // the surplus beyond the preferred sizes shared by the flexible children; without any,
    // the alignment places the run.
    LayoutSizes total = Calculate(self, axis);
    float pos = Leading(padding, axis);
    float perFlexible = 0;
    float surplus = size - total.preferred;
    if (surplus > 0) {
        if (total.flexible > 0) {
            // A size of 400 against a preferred 300 with shares adding up to 2 gives 50 per share.
            perFlexible = surplus / total.flexible;
        } else {
            pos += surplus * alignment;
        }
    }
    float towardsPreferred = 1;
    // Equal totals would divide by zero, and the factor stays 1. Otherwise a size of 250 between
    // 200 and 300 gives 0.5, so a child with min 40 and preferred 100 gets 70. Below the minimum
    // the factor is 0 and the run extends past the group's end.
    if (total.preferred > total.min)
        towardsPreferred = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
    ForEachLaidOutChild(self, [&](RectTransform& child) {
        LayoutSizes s = ChildSizes(child, axis);
        float childSize = s.min + (s.preferred - s.min) * towardsPreferred + s.flexible * perFlexible;
        if (controls) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            // The child keeps its size inside the slot it was given.
            SetChildAlongAxis(child, axis, pos + (childSize - SizeOnAxis(child, axis)) * alignment);
        }
        // Advances by the slot and not by the child's own size, so children that keep their size
        // do not shift the ones after them.
        pos += childSize + spacing;
    });
}
int GridLayoutGroup::Columns(RectTransform& self, int childCount) const {
    switch (constraint) {
        case Constraint::FixedColumnCount:
            return std::max(1, constraintCount);
        case Constraint::FixedRowCount: {
            int rows = std::max(1, constraintCount);
            // Rounds up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
            return std::max(1, (childCount + rows - 1) / rows);
        }
        case Constraint::Flexible:
            break;
    }
    float width = SizeOnAxis(self, 0) - Padding(padding, 0);
    // n cells take n - 1 gaps, so adding one gap to the width makes the division exact: 430 wide
    // with cells of 100 and gaps of 10 gives 440 / 110 = 4. The small extra keeps a rounding error
    // from losing the last column.
    int fit = static_cast<int>(std::floor((width + spacing.x + 0.001f) / (cellSize.x + spacing.x)));
    return std::max(1, fit);
}

LayoutSizes GridLayoutGroup::Calculate(RectTransform& self, int axis) {
    int count = 0;
    ForEachLaidOutChild(self, [&](RectTransform&) { ++count; });
    LayoutSizes sizes;
    if (axis == 0) {
        // A flexible grid asks for a square; fixed constraints ask for their own shape.
        int columns = constraint == Constraint::Flexible
                          ? std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))))
                          : Columns(self, count);
        sizes.min = sizes.preferred = Padding(padding, 0) + columns * cellSize.x + (columns - 1) * spacing.x;
    } else {
        // The column count comes from the actual width, which is final because the horizontal
        // passes have already run. Ten children in 4 columns make 3 rows.
        int columns = Columns(self, count);
        int rows = std::max(1, (count + columns - 1) / columns);
        sizes.min = sizes.preferred = Padding(padding, 1) + rows * cellSize.y + (rows - 1) * spacing.y;
    }
    return sizes;
}

void GridLayoutGroup::SetChildren(RectTransform& self, int axis) {
    int count = 0;
    ForEachLaidOutChild(self, [&](RectTransform&) { ++count; });
    int columns = Columns(self, count);
    int rows = std::max(1, (count + columns - 1) / columns);
    float cell = axis == 0 ? cellSize.x : cellSize.y;
    float gap = axis == 0 ? spacing.x : spacing.y;
    // Unfilled columns are left out, so two children in a grid with room for four are centred as a
    // pair. With no children this is 0, which is why the gap count below is held at 0.
    int cells = axis == 0 ? std::min(columns, count) : rows;
    float used = cells * cell + std::max(0, cells - 1) * gap;
    float start = Leading(padding, axis) +
                  (SizeOnAxis(self, axis) - Padding(padding, axis) - used) * AlignmentOn(childAlignment, axis);
    int index = 0;
    ForEachLaidOutChild(self, [&](RectTransform& child) {
        // Cells fill row by row under each constraint. With 4 columns, index 5 is in column 1 of
        // row 1. The child is given the cell size whatever its own sizes are.
        int slot = axis == 0 ? index % columns : index / columns;
        SetChildAlongAxis(child, axis, start + slot * (cell + gap), cell);
        ++index;
    });
}

void RunLayout(RectTransform& root) {
    // Widths first, so that text wraps to its final width before heights are computed.
    for (int axis = 0; axis < 2; ++axis) {
        // Nothing above the root reads its sizes, so they are not requested; a group or fitter on
        // the root itself still gets them computed.
        CalculatePass(root, axis, false, true);
        SetPass(root, axis);
    }
}

}  // namespace engine
