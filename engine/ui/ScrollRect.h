// A scroll view: dragging moves its content inside the viewport; on release the content
// keeps its velocity and slows down (inertia), and content dragged past an edge is pulled
// back (elastic) or stopped at it (clamped). The mouse wheel scrolls too. One pointer owns a
// drag: a second finger neither re-bases it nor ends it, and takes it over when the first
// lifts. A drag across the only axis this view scrolls goes to the scroll view above it (a
// vertical list inside a horizontal pager). A press that stops moving content does not click
// what is under it. With page snapping, a release settles on the nearest viewport-sized page
// (or the next one in the direction of a fling). Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/MulticastCallback.h"
#include "engine/render/Geometry.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class RectTransform;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    std::weak_ptr<RectTransform> content;
    std::weak_ptr<RectTransform> viewport;  // this object's rectangle when unset
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 20;
    // Pages are viewport-sized steps along the scrolled axis (horizontal when both scroll).
    bool snapToPages = false;
    // Seconds an animated move (a page snap, ScrollTo) takes to settle, about.
    float snapTime = 0.15f;
    MulticastCallback<Vec2> onValueChanged;
    // The page a released drag or GoToPage settles on, when it changes.
    MulticastCallback<int> onPageChanged;

    Vec2 Velocity() const { return m_Velocity; }
    void StopMovement();
    bool IsDragging() const { return m_Dragging; }
    // Whether an animated move is under way.
    bool IsAnimating() const { return m_Animating; }
    // 0 at the left or bottom edge of the content, 1 at the right or top.
    Vec2 NormalizedPosition();
    // Jumps there at once (stopping any movement).
    void SetNormalizedPosition(Vec2 position);
    // Moves the content's anchored position to `position`, kept inside the bounds unless the
    // movement is unrestricted; at once, or settling over `snapTime`.
    void ScrollTo(Vec2 position, bool animated);
    // Scrolls as little as brings `item` (inside the content) wholly into view, or its top or
    // left edge to the view's when it is larger than the view.
    void ScrollToChild(RectTransform& item, bool animated = false);

    int PageCount();
    // The page nearest to the content's position now.
    int CurrentPage();
    void GoToPage(int page, bool animated = true);

    void OnInitializePotentialDrag(PointerEventData& event) override;
    void OnBeginDrag(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void OnEndDrag(PointerEventData& event) override;
    void OnScroll(PointerEventData& event) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override {
        onValueChanged.Clear();
        onPageChanged.Clear();
    }

private:
    RectTransform* View();
    // Content and view bounds in the view's local space.
    bool Bounds(RectF& contentBounds, RectF& viewBounds);
    Vec2 CalculateOffset(Vec2 delta);
    void SetContentPosition(Vec2 position);
    // Whether a drag that moved `screenDelta` since its press is this view's to take.
    bool TakesDirection(Vec2 screenDelta) const;
    bool HandDragToParent(PointerEventData& event);
    // Bases the drag on the pointer at this screen point and the content where it is.
    void StartDrag(Vec2 screen);
    // How far the content is scrolled along the paging axis, and one page's length.
    bool PagingMetrics(float& scrolled, float& pageLength, float& maxScroll);
    void SettleOnPage(int page, bool animated);
    // ScrollTo without forgetting the page last settled on.
    void MoveTo(Vec2 position, bool animated);

    Vec2 m_Velocity;
    bool m_Dragging = false;
    int m_DragPointer = 0;
    // Pointers that began dragging this view while another owned the drag, oldest first.
    std::vector<int> m_WaitingPointers;
    bool m_RebaseOnNextDrag = false;
    Vec2 m_PointerStart;
    Vec2 m_ContentStart;
    Vec2 m_PreviousPosition;
    bool m_HasPrevious = false;
    bool m_Animating = false;
    Vec2 m_Target;
    Vec2 m_AnimationVelocity;
    // The page last settled on and announced; -1 after the content moved some other way.
    int m_Page = 0;
};

}  // namespace engine
