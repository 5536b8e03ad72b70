// A scrolling list that makes only the rows in view. The page gives a row count and a row
// builder; for each index that comes into view the builder asks the list for a row of a named
// template (NewListViewItem: a recycled one when one is free, else a copy of the template),
// fills it and hands it back. Rows that leave the view go back to their template's pool, so a
// list of 5,000 rows holds the rows of one screen. Every child of the scroll view's content
// when the list starts is a row template (kept hidden). Rows may differ in length: a row's
// length is measured when it is built, the others are estimated from the rows seen so far.
// Sits on the object of its ScrollRect. Main thread only; the builder runs inside the
// list's update and must not destroy the list.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

class GameObject;
class ListViewItem;
class RectTransform;
class ScrollRect;

class RecyclingListView : public Behaviour {
public:
    enum class Arrangement { TopToBottom, LeftToRight };
    // Returns the row for `index`, made with NewListViewItem; null shows no row there.
    using RowBuilder = std::function<ListViewItem*(RecyclingListView& list, int index)>;

    Arrangement arrangement = Arrangement::TopToBottom;
    float itemSpacing = 0;
    // Space before the first row and after the last, along the list.
    float paddingLeading = 0;
    float paddingTrailing = 0;
    // Rows are kept made this far beyond each end of the view (canvas units).
    float preloadDistance = 0;

    // Takes the templates, sets the count and builds the rows in view; the list starts at its
    // beginning. Throws std::logic_error without a ScrollRect with content on this object.
    void InitListView(int itemCount, RowBuilder builder);
    bool IsInitialised() const { return static_cast<bool>(m_Builder); }

    // A row made from the template of that name, active, for the builder to fill (a row asked
    // for outside the builder goes back to the pool before the next row is built). Throws
    // std::invalid_argument for a name that is not a template.
    ListViewItem* NewListViewItem(const std::string& templateName);

    int ItemCount() const { return static_cast<int>(m_Lengths.size()); }
    // Changes the count; the rows in view are built again. `resetPosition` goes back to the
    // first row, otherwise the position is kept (within the new length).
    void SetListItemCount(int itemCount, bool resetPosition = true);
    // Builds the rows in view again, for data that changed.
    void RefreshAllShownItems();
    // The row showing `index`, or null when it is not made.
    ListViewItem* GetShownItemByIndex(int index) const;
    int ShownItemCount() const;
    // Rows made so far, shown or pooled: what the list costs.
    int MadeItemCount() const { return m_Made; }
    // Scrolls so that row `index` starts `offset` units inside the view's leading edge (as
    // far as the content allows).
    void MovePanelToItemIndex(int index, float offset = 0, bool animated = false);
    // Where row `index` starts, from the content's leading edge.
    float ItemStart(int index);

    // The scroll view on this object (the one the list drives once initialised).
    ScrollRect* GetScrollRect() const;

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Shown {
        int index;
        std::shared_ptr<GameObject> row;
        ListViewItem* item;
    };

    RectTransform* Content() const;
    RectTransform* View() const;
    int Axis() const { return arrangement == Arrangement::TopToBottom ? 1 : 0; }
    // How far the content is scrolled past the view's leading edge, and the view's length.
    bool ScrollState(float& scrolled, float& viewLength) const;
    // Moves the content `along` units further along the list (back when negative).
    void MoveContentBy(float along, bool animated);
    void RebuildStarts();
    void ResizeContent();
    void UpdateShownItems();
    // Makes the rows first..last shown and recycles the others; true when a row measured a
    // length other than the one it was given.
    bool ShowRange(int first, int last);
    ListViewItem* BuildRow(int index);
    // Puts the rows NewListViewItem gave out, other than `kept`, back in their pools.
    void ReturnUnusedRows(const ListViewItem* kept);
    void Recycle(Shown& shown);
    void RecycleAll();
    void Place(Shown& shown);
    float MeasureRow(GameObject& row) const;
    float EstimatedLength() const;
    int IndexAt(float position);

    RowBuilder m_Builder;
    std::weak_ptr<ScrollRect> m_Scroll;
    int m_ScrollListener = 0;
    std::map<std::string, std::shared_ptr<GameObject>> m_Templates;
    std::map<std::string, std::vector<std::shared_ptr<GameObject>>> m_Pools;
    // Length of every row along the list: measured (once built) or estimated.
    std::vector<float> m_Lengths;
    std::vector<bool> m_Measured;
    // Where each row starts; rebuilt when a length changes.
    std::vector<float> m_Starts;
    bool m_StartsValid = false;
    double m_MeasuredTotal = 0;
    int m_MeasuredCount = 0;
    float m_TemplateLength = 0;
    // The rows made for the indices in view, in index order.
    std::vector<Shown> m_Shown;
    // ShowRange's working list (empty between calls), kept for its capacity.
    std::vector<Shown> m_Scratch;
    // Rows NewListViewItem gave out during the builder call in progress.
    std::vector<std::shared_ptr<GameObject>> m_HandedOut;
    int m_Made = 0;
    bool m_Updating = false;
};

}  // namespace engine
