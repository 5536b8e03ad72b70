#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

RectTransform* RectOf(GameObject& object) {
    return dynamic_cast<RectTransform*>(&object.GetTransform());
}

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
    int index = static_cast<int>(anchor);
    return axis == 0 ? (index % 3) * 0.5f : (index / 3) * 0.5f;
}

// Places a child `size` long at `pos` from the parent's leading edge (left, or top).
void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    Vec2 min = child.AnchorMin(), max = child.AnchorMax();
    Vec2 anchored = child.AnchoredPosition();
    Vec2 delta = child.SizeDelta();
    Vec2 pivot = child.Pivot();
    if (axis == 0) {
        min.x = max.x = 0;
        anchored.x = pos + size * pivot.x;
        delta.x = size;
    } else {
        min.y = max.y = 1;
        anchored.y = -(pos + size * (1 - pivot.y));
        delta.y = size;
    }
    child.SetAnchors(min, max);
    child.SetSizeDelta(delta);
    child.SetAnchoredPosition(anchored);
}

}  // namespace

LayoutSizes ElementSizes(RectTransform& element, int axis) {
    GameObject& object = element.GetGameObject();
    LayoutSizes sizes;
    if (auto* group = object.GetComponent<LayoutGroup>(); group && group->Enabled()) {
        sizes = group->Calculate(element, axis);
    } else {
        for (Graphic* graphic : object.GetComponents<Graphic>()) {
            if (!graphic->Enabled()) continue;
            float preferred = axis == 0 ? graphic->PreferredWidth() : graphic->PreferredHeight();
            sizes.preferred = std::max(sizes.preferred, preferred);
        }
    }
    if (auto* e = object.GetComponent<LayoutElement>(); e && e->Enabled()) {
        float min = axis == 0 ? e->minWidth : e->minHeight;
        float preferred = axis == 0 ? e->preferredWidth : e->preferredHeight;
        float flexible = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        if (min >= 0) sizes.min = min;
        if (preferred >= 0) sizes.preferred = preferred;
        if (flexible >= 0) sizes.flexible = flexible;
    }
    sizes.preferred = std::max(sizes.preferred, sizes.min);
    return sizes;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::Calculate(RectTransform& self, int axis) {
    bool along = (axis == 1) == m_Vertical;
    bool controls = axis == 0 ? childControlWidth : childControlHeight;
    LayoutSizes total;
    int count = 0;
    ForEachLaidOutChild(self, [&](RectTransform& child) {
        LayoutSizes s = ElementSizes(child, axis);
        float preferred = controls ? s.preferred : SizeOnAxis(child, axis);
        float min = controls ? s.min : preferred;
        if (along) {
            total.min += min;
            total.preferred += preferred;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, min);
            total.preferred = std::max(total.preferred, preferred);
            total.flexible = std::max(total.flexible, s.flexible);
        }
        ++count;
    });
    if (along && count > 1) {
        total.min += spacing * static_cast<float>(count - 1);
        total.preferred += spacing * static_cast<float>(count - 1);
    }
    total.min += Padding(padding, axis);
    total.preferred += Padding(padding, axis);
    return total;
}

void HorizontalOrVerticalLayoutGroup::SetChildren(RectTransform& self, int axis) {
    bool along = (axis == 1) == m_Vertical;
    bool controls = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float available = SizeOnAxis(self, axis) - Padding(padding, axis);
    float alignment = AlignmentOn(childAlignment, axis);

    if (!along) {
        ForEachLaidOutChild(self, [&](RectTransform& child) {
            LayoutSizes s = ElementSizes(child, axis);
            float size = controls ? (expand || s.flexible > 0 ? available : std::min(available, s.preferred))
                                  : SizeOnAxis(child, axis);
            float pos = Leading(padding, axis) + (available - size) * alignment;
            SetChildAlongAxis(child, axis, pos, size);
        });
        return;
    }
    // Along the axis: preferred sizes, the surplus shared by flexible (or, when forced, all)
    // children, the rest placed by the alignment.
    float used = 0, flexibleTotal = 0;
    int count = 0;
    ForEachLaidOutChild(self, [&](RectTransform& child) {
        LayoutSizes s = ElementSizes(child, axis);
        used += controls ? s.preferred : SizeOnAxis(child, axis);
        flexibleTotal += expand ? std::max(1.0f, s.flexible) : s.flexible;
        ++count;
    });
    if (count == 0) return;
    used += spacing * static_cast<float>(count - 1);
    float surplus = std::max(0.0f, available - used);
    float pos = Leading(padding, axis);
    if (flexibleTotal == 0 || !controls) pos += surplus * alignment;
    ForEachLaidOutChild(self, [&](RectTransform& child) {
        LayoutSizes s = ElementSizes(child, axis);
        float size = controls ? s.preferred : SizeOnAxis(child, axis);
        float flexible = expand ? std::max(1.0f, s.flexible) : s.flexible;
        if (controls && flexibleTotal > 0) size += surplus * flexible / flexibleTotal;
        SetChildAlongAxis(child, axis, pos, size);
        pos += size + spacing;
    });
}

int GridLayoutGroup::Columns(RectTransform& self, int childCount) const {
    switch (constraint) {
        case Constraint::FixedColumnCount:
            return std::max(1, constraintCount);
        case Constraint::FixedRowCount: {
            int rows = std::max(1, constraintCount);
            return std::max(1, (childCount + rows - 1) / rows);
        }
        case Constraint::Flexible:
            break;
    }
    float width = SizeOnAxis(self, 0) - Padding(padding, 0);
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
    int cells = axis == 0 ? std::min(columns, count) : rows;
    float used = cells * cell + std::max(0, cells - 1) * gap;
    float start = Leading(padding, axis) +
                  (SizeOnAxis(self, axis) - Padding(padding, axis) - used) * AlignmentOn(childAlignment, axis);
    int index = 0;
    ForEachLaidOutChild(self, [&](RectTransform& child) {
        int slot = axis == 0 ? index % columns : index / columns;
        SetChildAlongAxis(child, axis, start + slot * (cell + gap), cell);
        ++index;
    });
}

namespace {

void SetPass(RectTransform& node, int axis) {
    GameObject& object = node.GetGameObject();
    if (!object.ActiveInHierarchy()) return;
    if (auto* fitter = object.GetComponent<ContentSizeFitter>(); fitter && fitter->Enabled()) {
        auto mode = axis == 0 ? fitter->horizontalFit : fitter->verticalFit;
        if (mode != ContentSizeFitter::FitMode::Unconstrained) {
            LayoutSizes s = ElementSizes(node, axis);
            float size = mode == ContentSizeFitter::FitMode::MinSize ? s.min : s.preferred;
            node.SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                           size);
        }
    }
    if (auto* group = object.GetComponent<LayoutGroup>(); group && group->Enabled()) group->SetChildren(node, axis);
    for (const auto& child : object.Children()) {
        if (auto* rect = RectOf(*child)) SetPass(*rect, axis);
    }
}

}  // namespace

void RunLayout(RectTransform& root) {
    // Sizes are computed on demand from the children (ElementSizes recurses), so each axis
    // needs only its top-down pass; widths first so that text wraps to its final width.
    SetPass(root, 0);
    SetPass(root, 1);
}

}  // namespace engine
