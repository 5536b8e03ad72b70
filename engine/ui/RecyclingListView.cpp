/*
 * Shows a long list with rows only for the part in view, reusing rows that scroll out.
 * InitListView must come first: it hooks the scroll rect, collects the templates and stores the
 * builder. After that, scrolling and LateUpdate lead to UpdateShownItems, which finds the visible
 * range from the row starts, and ShowRange recycles the rows outside it and asks the builder for
 * the new ones. Lengths begin as estimates and are replaced once a row is measured, which shifts
 * the later starts and resizes the content. A row is either in m_Shown, waiting in its template's
 * pool, or briefly in m_HandedOut while a builder runs.
 */
#include "engine/ui/RecyclingListView.h"

#include <algorithm>
#include <stdexcept>

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {
namespace {

RectTransform* RowRectOf(GameObject& object) {
    return dynamic_cast<RectTransform*>(&object.GetTransform());
}

float ListLengthOn(const RectTransform& rect, int axis) {
    RectF r = rect.Rect();
    return axis == 0 ? r.w : r.h;
}

}  // namespace

ScrollRect* RecyclingListView::GetScrollRect() const {
    if (auto scroll = m_Scroll.lock()) return scroll.get();
    // Before InitListView has stored the scroll rect, it is looked up on the list's own object.
    return GetGameObject().GetComponent<ScrollRect>();
}

RectTransform* RecyclingListView::Content() const {
    auto scroll = m_Scroll.lock();
    return scroll ? scroll->content.lock().get() : nullptr;
}

RectTransform* RecyclingListView::View() const {
    auto scroll = m_Scroll.lock();
    if (!scroll) return nullptr;
    // A scroll rect without a viewport of its own uses the list's rectangle as the view.
    if (auto view = scroll->viewport.lock()) return view.get();
    return RowRectOf(GetGameObject());
}

void RecyclingListView::InitListView(int itemCount, RowBuilder builder) {
    auto* scroll = GetGameObject().GetComponent<ScrollRect>();
    if (!scroll || !scroll->content.lock())
        throw std::logic_error(Describe() + " needs a ScrollRect with content on its object");
    if (!builder) throw std::invalid_argument(Describe() + ": InitListView without a row builder");
    auto previous = m_Scroll.lock();
    // Initialising again must drop the earlier listener, or each scroll would update the list
    // twice.
    if (previous && m_ScrollListener != 0) previous->onValueChanged.Remove(m_ScrollListener);
    m_Scroll = scroll->WeakFromThis<ScrollRect>();
    // The listener holds the list weakly, so the scroll rect does not keep a destroyed list alive.
    std::weak_ptr<RecyclingListView> weak = WeakFromThis<RecyclingListView>();
    m_ScrollListener = scroll->onValueChanged.Add([weak](Vec2) {
        if (auto self = weak.lock()) self->UpdateShownItems();
    });

    RectTransform* content = Content();
    int axis = Axis();
    // The content grows from its leading edge, so a change of length never moves the rows.
    Vec2 pivot = content->Pivot();
    Vec2 wanted = pivot;
    if (axis == 1) {
        wanted.y = 1;
    } else {
        wanted.x = 0;
    }
    if (wanted != pivot) {
        RectF r = content->Rect();
        Vec2 anchored = content->AnchoredPosition();
        content->SetPivot(wanted);
        // Moving the pivot alone would shift the rectangle, so the anchored position moves by the
        // same share of the size. For a content 600 high going from pivot 0.5 to 1, y grows by 300
        // and the top edge stays where it was.
        content->SetAnchoredPosition(anchored + Vec2{(wanted.x - pivot.x) * r.w, (wanted.y - pivot.y) * r.h});
    }
    // Every child that is not one of this list's rows is a template.
    auto children = content->GetGameObject().Children();
    for (const auto& child : children) {
        auto* item = child->GetComponent<ListViewItem>();
        // On a second initialisation the content also holds rows from the first, shown or pooled;
        // they must not become templates.
        if (item && item->ParentListView() == this) continue;
        if (!RowRectOf(*child)) continue;
        // The first template's length serves as the estimate until some row has been measured.
        if (m_Templates.empty()) m_TemplateLength = ListLengthOn(*RowRectOf(*child), axis);
        m_Templates[child->Name()] = child;
        child->SetActive(false);
    }
    // Stored only now, because UpdateShownItems does nothing without a builder and must not run
    // before the templates are known.
    m_Builder = std::move(builder);
    SetListItemCount(itemCount, true);
}

// Meant to be called from the builder. A row taken at any other time is put back in its pool when
// the next row is built.
ListViewItem* RecyclingListView::NewListViewItem(const std::string& templateName) {
    auto found = m_Templates.find(templateName);
    if (found == m_Templates.end())
        throw std::invalid_argument(Describe() + " has no row template named \"" + templateName + "\"");
    std::shared_ptr<GameObject> row;
    auto& pool = m_Pools[templateName];
    if (!pool.empty()) {
        row = std::move(pool.back());
        pool.pop_back();
    } else {
        row = Instantiate(*found->second, &Content()->GetGameObject());
        row->SetName(templateName);
        ++m_Made;
    }
    auto* item = row->GetComponent<ListViewItem>();
    if (!item) item = row->AddComponent<ListViewItem>().get();
    item->m_TemplateName = templateName;
    item->m_List = WeakFromThis<RecyclingListView>();
    // An index of -1 marks the row as not yet placed; ReturnUnusedRows relies on it, and BuildRow
    // sets the real index once the builder has returned the row.
    item->m_ItemIndex = -1;
    // Pooled rows were switched off when they were recycled, and the templates in InitListView.
    row->SetActive(true);
    m_HandedOut.push_back(row);
    return item;
}

void RecyclingListView::SetListItemCount(int itemCount, bool resetPosition) {
    itemCount = std::max(0, itemCount);
    // Recycling everything makes the builder fill each visible row again; rows kept from the old
    // count would still show old data.
    RecycleAll();
    float estimate = EstimatedLength();
    // Every length goes back to the estimate, but the running average behind it is kept, so
    // earlier measurements still improve the first guess.
    m_Lengths.assign(static_cast<size_t>(itemCount), estimate);
    m_Measured.assign(static_cast<size_t>(itemCount), false);
    m_StartsValid = false;
    ResizeContent();
    if (resetPosition) {
        float scrolled = 0, viewLength = 0;
        // Moving by the negative of what is scrolled brings the first row's side of the content
        // back to the view's leading edge.
        if (ScrollState(scrolled, viewLength)) MoveContentBy(-scrolled, false);
    }
    UpdateShownItems();
}

// Lengths already known are kept, so the scroll position still points at the same rows while the
// builder fills them again.
void RecyclingListView::RefreshAllShownItems() {
    RecycleAll();
    UpdateShownItems();
}

// Null both for a row out of view and for one whose builder returned nothing.
ListViewItem* RecyclingListView::GetShownItemByIndex(int index) const {
    for (const Shown& shown : m_Shown) {
        if (shown.index == index) return shown.item;
    }
    return nullptr;
}

int RecyclingListView::ShownItemCount() const {
    return static_cast<int>(std::count_if(m_Shown.begin(), m_Shown.end(), [](const Shown& s) { return s.item; }));
}

float RecyclingListView::ItemStart(int index) {
    RebuildStarts();
    // With no rows there is no start to look up; an index out of range otherwise gives the first
    // or last row's start.
    if (m_Starts.empty()) return paddingLeading;
    return m_Starts[static_cast<size_t>(std::clamp(index, 0, ItemCount() - 1))];
}

void RecyclingListView::MovePanelToItemIndex(int index, float offset, bool animated) {
    if (ItemCount() == 0) return;
    // Twice when at once: building the rows that come into view measures them, which may move
    // the row asked for.
    for (int pass = 0; pass < (animated ? 1 : 2); ++pass) {
        float scrolled = 0, viewLength = 0;
        if (!ScrollState(scrolled, viewLength)) return;
        // Leaves the row offset units past the view's leading edge. With a start of 500, an offset
        // of 20 and 300 scrolled, the content moves by 180 to 480.
        MoveContentBy(ItemStart(index) - offset - scrolled, animated);
        if (!animated) UpdateShownItems();
    }
}

void RecyclingListView::MoveContentBy(float along, bool animated) {
    RectTransform* content = Content();
    auto scroll = m_Scroll.lock();
    if (!content || !scroll) return;
    Vec2 position = content->AnchoredPosition();
    // Scrolling further along a vertical list moves its content up; along a horizontal one, left.
    if (Axis() == 1) {
        position.y += along;
    } else {
        position.x -= along;
    }
    scroll->ScrollTo(position, animated);
}

bool RecyclingListView::ScrollState(float& scrolled, float& viewLength) const {
    RectTransform* content = Content();
    RectTransform* view = View();
    if (!content || !view) return false;
    Affine2D toView;
    if (!view->WorldMatrix().Invert(toView)) return false;
    // Takes content space through world space into the view's space, so both edges are compared in
    // one set of units.
    Affine2D contentToView = toView * content->WorldMatrix();
    RectF c = content->Rect();
    RectF v = view->Rect();
    if (Axis() == 1) {
        // Content whose top edge is 120 above the view's top has scrolled 120; a negative value
        // means it was pulled below the top.
        scrolled = contentToView.Apply({c.x, c.YMax()}).y - v.YMax();
        viewLength = v.h;
    } else {
        scrolled = v.x - contentToView.Apply({c.x, c.y}).x;
        viewLength = v.w;
    }
    return true;
}

float RecyclingListView::EstimatedLength() const {
    float estimate = m_MeasuredCount > 0 ? static_cast<float>(m_MeasuredTotal / m_MeasuredCount) : m_TemplateLength;
    // An estimate of nothing would put every unseen row in view at once.
    return std::max(estimate, 1.0f);
}

void RecyclingListView::RebuildStarts() {
    if (m_StartsValid) return;
    m_Starts.resize(m_Lengths.size());
    float at = paddingLeading;
    for (size_t i = 0; i < m_Lengths.size(); ++i) {
        // With a leading padding of 10, a spacing of 5 and lengths 100 and 50, the starts are 10
        // and 115.
        m_Starts[i] = at;
        at += m_Lengths[i] + itemSpacing;
    }
    m_StartsValid = true;
}

void RecyclingListView::ResizeContent() {
    RectTransform* content = Content();
    if (!content) return;
    RebuildStarts();
    float length = paddingLeading + paddingTrailing;
    // Measured from the last row's start, so no spacing is added after it: a start of 115, a
    // length of 50 and a trailing padding of 10 give 175.
    if (!m_Lengths.empty()) length = m_Starts.back() + m_Lengths.back() + paddingTrailing;
    if (ListLengthOn(*content, Axis()) == length) return;
    content->SetSizeWithCurrentAnchors(Axis() == 1 ? RectTransform::Axis::Vertical : RectTransform::Axis::Horizontal,
                                       length);
}

int RecyclingListView::IndexAt(float position) {
    RebuildStarts();
    // Finds the last row starting at or before the position. With starts 10 and 115, 114 gives row
    // 0 and 115 gives row 1; a position before the first start is clamped to row 0. The clamp
    // needs at least one row, which UpdateShownItems checks beforehand.
    auto after = std::upper_bound(m_Starts.begin(), m_Starts.end(), position);
    return std::clamp(static_cast<int>(after - m_Starts.begin()) - 1, 0, ItemCount() - 1);
}

void RecyclingListView::LateUpdate() {
    UpdateShownItems();
}

void RecyclingListView::UpdateShownItems() {
    // A call that arrives during an update, from a builder or through the scroll listener, returns
    // at once, because ShowRange may be halfway through moving entries between its lists.
    if (!m_Builder || m_Updating) return;
    m_Updating = true;
    // Rows measured longer or shorter than estimated move the rows after them; a few passes
    // settle it.
    for (int pass = 0; pass < 3; ++pass) {
        float scrolled = 0, viewLength = 0;
        if (ItemCount() == 0 || !ScrollState(scrolled, viewLength)) {
            RecycleAll();
            break;
        }
        float from = scrolled - preloadDistance;
        float to = scrolled + viewLength + preloadDistance;
        int first = IndexAt(from);
        // IndexAt also returns a row that ends before the position, when the position falls in the
        // spacing after it. Such a row is out of range, so the next one is first.
        if (m_Starts[first] + m_Lengths[first] <= from && first + 1 < ItemCount()) ++first;
        int last = IndexAt(to);
        if (m_Starts[last] >= to && last > first) --last;
        // If no length changed, the starts still hold and the rows are already in place, so
        // further passes would change nothing.
        if (!ShowRange(first, last)) break;
        // Must run before Place, because it rebuilds the starts that Place reads.
        ResizeContent();
        for (Shown& shown : m_Shown) Place(shown);
    }
    m_Updating = false;
}

bool RecyclingListView::ShowRange(int first, int last) {
    bool lengthsChanged = false;
    // Scratch lists kept between calls: a scrolling frame runs this twice, and a list that
    // allocated anew each time would cost a steady frame allocations for nothing.
    std::vector<Shown>& kept = m_Scratch;
    kept.clear();
    for (Shown& shown : m_Shown) {
        if (shown.index < first || shown.index > last) {
            Recycle(shown);
        } else {
            kept.push_back(std::move(shown));
        }
    }
    m_Shown.swap(kept);
    // The list is used again below under the name ordered, so it must be empty here.
    kept.clear();
    if (!m_Shown.empty() && m_Shown.front().index == first && m_Shown.back().index == last &&
        static_cast<int>(m_Shown.size()) == last - first + 1)
        return false;

    std::vector<Shown>& ordered = m_Scratch;
    size_t next = 0;
    for (int index = first; index <= last; ++index) {
        // m_Shown is kept in index order, so one pass merges the rows still in view with the new
        // ones.
        if (next < m_Shown.size() && m_Shown[next].index == index) {
            ordered.push_back(std::move(m_Shown[next++]));
            continue;
        }
        ListViewItem* item = BuildRow(index);
        if (!item) {
            // Kept as an empty slot, so the builder is not asked again every frame.
            ordered.push_back(Shown{index, nullptr, nullptr});
            continue;
        }
        Shown shown{index, item->GetGameObject().SharedFromThis<GameObject>(), item};
        float length = MeasureRow(*shown.row);
        auto slot = static_cast<size_t>(index);
        // A row enters the average once for each item count set, however often it scrolls in and
        // out.
        if (!m_Measured[slot]) {
            m_Measured[slot] = true;
            m_MeasuredTotal += length;
            ++m_MeasuredCount;
        }
        if (m_Lengths[slot] != length) {
            m_Lengths[slot] = length;
            m_StartsValid = false;
            lengthsChanged = true;
        }
        // If an earlier row in this pass changed length, this start is out of date;
        // UpdateShownItems then places every shown row again.
        Place(shown);
        ordered.push_back(std::move(shown));
    }
    m_Shown.swap(ordered);
    ordered.clear();
    return lengthsChanged;
}

void RecyclingListView::ReturnUnusedRows(const ListViewItem* kept) {
    for (auto& row : m_HandedOut) {
        auto* taken = row->GetComponent<ListViewItem>();
        // Being active separates a row still handed out from one already in a pool, so no row is
        // pooled twice.
        if (taken && taken != kept && taken->ItemIndex() < 0 && row->ActiveSelf()) {
            row->SetActive(false);
            m_Pools[taken->TemplateName()].push_back(row);
        }
    }
    m_HandedOut.clear();
}

ListViewItem* RecyclingListView::BuildRow(int index) {
    // Rows asked for outside a builder call have no place in the list.
    ReturnUnusedRows(nullptr);
    ListViewItem* item = nullptr;
    try {
        // An exception from the builder costs only this row: it is logged, the slot stays empty
        // and the remaining rows are still built.
        item = m_Builder(*this, index);
    } catch (const std::exception& e) {
        Debug::LogError(Describe() + ": building row " + std::to_string(index) + " failed: " + e.what());
        item = nullptr;
    }
    // Accepting another list's row, or one already shown at a different index, would leave one
    // object with two owners or two places.
    if (item && (item->ParentListView() != this || GetShownItemByIndex(item->ItemIndex()) == item)) {
        Debug::LogError(Describe() + ": the builder of row " + std::to_string(index) +
                        " returned a row that NewListViewItem did not just give it");
        item = nullptr;
    }
    // Rows the builder took but did not return go back to their pools.
    ReturnUnusedRows(item);
    // Set after the unused rows are returned; during the builder call the row still reads -1, and
    // the index is the builder's argument.
    if (item) item->m_ItemIndex = index;
    return item;
}

float RecyclingListView::MeasureRow(GameObject& row) const {
    RectTransform* rect = RowRectOf(row);
    if (!rect) return 0;
    // A row sized by its own layout settles before it is measured.
    RunLayout(*rect);
    return ListLengthOn(*rect, Axis());
}

void RecyclingListView::Place(Shown& shown) {
    if (!shown.row) return;
    RectTransform* rect = RowRectOf(*shown.row);
    if (!rect) return;
    auto slot = static_cast<size_t>(shown.index);
    float start = m_Starts[slot];
    float length = m_Lengths[slot];
    Vec2 min = rect->AnchorMin(), max = rect->AnchorMax();
    Vec2 anchored = rect->AnchoredPosition();
    Vec2 pivot = rect->Pivot();
    if (Axis() == 1) {
        min.y = max.y = 1;
        // Puts the row's leading edge at its start whatever its pivot. A start of 115, a length of
        // 50 and a pivot of 0.5 give -140, so the top lies at -115.
        anchored.y = -(start + length * (1 - pivot.y));
    } else {
        min.x = max.x = 0;
        anchored.x = start + length * pivot.x;
    }
    // Anchors that stretched along the list's axis gave the row part of its size, so the length is
    // set again once they meet at the leading edge. Anchors across the list are left alone.
    if (min != rect->AnchorMin() || max != rect->AnchorMax()) {
        rect->SetAnchors(min, max);
        rect->SetSizeWithCurrentAnchors(Axis() == 1 ? RectTransform::Axis::Vertical : RectTransform::Axis::Horizontal,
                                        length);
    }
    rect->SetAnchoredPosition(anchored);
}

void RecyclingListView::Recycle(Shown& shown) {
    // Leaving a destroyed row out of the pool keeps NewListViewItem from handing it out later.
    if (!shown.row || shown.row->IsDestroyed()) return;  // an empty slot, or a row the page destroyed
    shown.item->m_ItemIndex = -1;
    shown.row->SetActive(false);
    // The pool is chosen by the template's name, so a row is reused only for the template it was
    // made from.
    m_Pools[shown.item->TemplateName()].push_back(std::move(shown.row));
}

void RecyclingListView::RecycleAll() {
    for (Shown& shown : m_Shown) Recycle(shown);
    m_Shown.clear();
}

void RecyclingListView::OnDestroy() {
    if (auto scroll = m_Scroll.lock(); scroll && m_ScrollListener != 0) scroll->onValueChanged.Remove(m_ScrollListener);
    // Zero means no listener is registered, here as in InitListView.
    m_ScrollListener = 0;
    // The builder may hold the page; dropping it breaks the cycle.
    m_Builder = nullptr;
    m_Shown.clear();
    m_Scratch.clear();
    m_Pools.clear();
    m_Templates.clear();
    m_HandedOut.clear();
}

}  // namespace engine
