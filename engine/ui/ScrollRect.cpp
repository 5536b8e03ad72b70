/*
 * Moves a content rectangle under a view by changing its anchored position, for drags, the wheel,
 * calls from code, page snaps, inertia and the elastic pull back to an edge. While a drag lasts
 * the pointer handlers move the content at once and LateUpdate measures its speed; after the
 * release LateUpdate runs the remaining motion. Bounds puts content and view in one space,
 * CalculateOffset derives the correction at the edges from it, and SetContentPosition applies the
 * move and raises onValueChanged. Drag positions come from anchors taken in StartDrag, so MoveTo
 * and SetNormalizedPosition ask for new anchors when they move the content mid-drag.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Turns the distance dragged past an edge into the distance shown, with the same sign. It grows
// ever more slowly and stays below viewSize: 100 units in a view of 500 give (1 - 1 / 1.11) * 500,
// about 49.5.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target`, reaching it in about `smoothTime`.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps omega finite when the caller's smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float result = target + (change + temp) * exp;
    // A step that lands on or passes the target ends there with no speed left, so a long frame
    // cannot swing the content to the other side.
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = 0;
    }
    return result;
}

// Content moving faster than this (canvas units a second) is "moving": a press on it stops
// it and clicks nothing.
constexpr float kMovingSpeed = 100;
// A release faster than this along the paging axis flings to the next page.
constexpr float kPageFlingSpeed = 400;

}  // namespace

// Falls back to this object's own rectangle when no viewport is set or it has been destroyed; null
// when that transform is not a RectTransform. The pointer returned keeps nothing alive.
RectTransform* ScrollRect::View() {
    if (auto view = viewport.lock()) return view.get();
    return dynamic_cast<RectTransform*>(&GetTransform());
}

// Gives both rectangles in the view's local space, so a scaled or rotated content is compared by
// its bounding box. False when content or view is absent or the view's matrix has no inverse. On
// success the content is at least as large as the view on both axes, which callers rely on when
// they subtract the sizes.
bool ScrollRect::Bounds(RectF& contentBounds, RectF& viewBounds) {
    auto body = content.lock();
    RectTransform* view = View();
    if (!body || !view) return false;
    viewBounds = view->Rect();
    Affine2D toView;
    if (!view->WorldMatrix().Invert(toView)) return false;
    Affine2D contentToView = toView * body->WorldMatrix();
    RectF r = body->Rect();
    Vec2 corners[4] = {{r.x, r.y}, {r.x, r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.y}};
    for (Vec2& c : corners) c = contentToView.Apply(c);
    contentBounds = RectF::Bounding(corners);
    // Content smaller than the view behaves as if it filled it, growing away from its pivot.
    Vec2 pivot = body->Pivot();
    if (contentBounds.w < viewBounds.w) {
        float grow = viewBounds.w - contentBounds.w;
        // Content 300 wide with pivot 0.5 in a view of 500 grows by 200, so its left edge moves
        // 100 to the left; with pivot 0 the left edge stays put.
        contentBounds.x -= grow * pivot.x;
        contentBounds.w = viewBounds.w;
    }
    if (contentBounds.h < viewBounds.h) {
        float grow = viewBounds.h - contentBounds.h;
        contentBounds.y -= grow * pivot.y;
        contentBounds.h = viewBounds.h;
    }
    return true;
}

// Returns what must be added, after moving the content by `delta`, for it to cover the view again;
// zero when it does. With both left edges at 0, a delta of 30 gives -30. Since Bounds never
// returns content smaller than the view, a gap can open at one end of an axis only, so one
// correction per axis is enough.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    RectF c, v;
    if (!Bounds(c, v)) return offset;
    float minX = c.x + delta.x, maxX = c.XMax() + delta.x;
    float minY = c.y + delta.y, maxY = c.YMax() + delta.y;
    if (horizontal) {
        if (minX > v.x) {
            offset.x = v.x - minX;
        } else if (maxX < v.XMax()) {
            offset.x = v.XMax() - maxX;
        }
    }
    if (vertical) {
        if (maxY < v.YMax()) {
            offset.y = v.YMax() - maxY;
        } else if (minY > v.y) {
            offset.y = v.y - minY;
        }
    }
    return offset;
}

// An axis that does not scroll keeps its present value whatever the caller passes. An unchanged
// position raises no event, and listeners run after the move, so they read the new position.
void ScrollRect::SetContentPosition(Vec2 position) {
    auto body = content.lock();
    if (!body) return;
    Vec2 now = body->AnchoredPosition();
    if (!horizontal) position.x = now.x;
    if (!vertical) position.y = now.y;
    if (position == now) return;
    body->SetAnchoredPosition(position);
    onValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::StopMovement() {
    m_Velocity = {};
    m_Animating = false;
    m_AnimationVelocity = {};
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& event) {
    // Must be read before the velocity is cleared below, or a press on a coasting list would still
    // count as a click.
    bool moving = m_Animating || m_Velocity.Length() > kMovingSpeed;
    // A press that stops a moving list is the player catching it, not choosing a row.
    if (moving) event.eligibleForClick = false;
    m_Velocity = {};
    // A page snap carries on under a tap; a drag takes over from it when it begins.
}

// A view scrolling on one axis takes a drag that runs mainly along it, ties included: a horizontal
// one accepts (30, 10) and refuses (10, 30).
bool ScrollRect::TakesDirection(Vec2 screenDelta) const {
    if (horizontal && vertical) return true;
    float across = std::fabs(screenDelta.x), along = std::fabs(screenDelta.y);
    return horizontal ? across >= along : along >= across;
}

// True when an ancestor has taken the drag over. The direction is judged from the whole movement
// since the press. With no drag handler above, this view keeps even a drag across its axis.
bool ScrollRect::HandDragToParent(PointerEventData& event) {
    if (TakesDirection(event.position - event.pressPosition)) return false;
    GameObject* parent = GetGameObject().Parent();
    GameObject* next = parent ? EventSystem::GetEventHandler<IDragHandler>(parent) : nullptr;
    if (!next) return false;
    // The event system sends the rest of this drag to whatever pointerDrag names now.
    event.pointerDrag = next->WeakFromThis<GameObject>();
    // The new handler gets the potential-drag call before the begin call, so a ScrollRect there
    // drops its own velocity first. It may in turn pass the drag further up.
    EventSystem::Execute<IInitializePotentialDragHandler>(
        next, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(event); });
    EventSystem::Execute<IBeginDragHandler>(next, [&](IBeginDragHandler& h) { h.OnBeginDrag(event); });
    return true;
}

// Anchors the drag: OnDrag adds the pointer's travel since m_PointerStart to m_ContentStart. If
// the point cannot be mapped into the view, a pending rebase stays set and the next OnDrag tries
// again.
void ScrollRect::StartDrag(Vec2 screen) {
    auto body = content.lock();
    RectTransform* view = View();
    if (!body || !view || !view->ScreenPointToLocalPoint(screen, m_PointerStart)) return;
    m_ContentStart = body->AnchoredPosition();
    m_RebaseOnNextDrag = false;
}

void ScrollRect::OnBeginDrag(PointerEventData& event) {
    if (!IsActiveAndEnabled() || !content.lock() || !View()) return;
    // One pointer drives the content at a time; later ones queue, once each, to take over in
    // OnEndDrag.
    if (m_Dragging) {
        if (event.pointerId != m_DragPointer &&
            std::find(m_WaitingPointers.begin(), m_WaitingPointers.end(), event.pointerId) == m_WaitingPointers.end())
            m_WaitingPointers.push_back(event.pointerId);
        return;
    }
    // Done before any drag state is set, so a view that gives the drag away stays idle.
    if (HandDragToParent(event)) return;
    StartDrag(event.position);
    m_DragPointer = event.pointerId;
    m_Dragging = true;
    m_Animating = false;
    m_Velocity = {};
}

void ScrollRect::OnDrag(PointerEventData& event) {
    auto body = content.lock();
    RectTransform* view = View();
    if (!m_Dragging || event.pointerId != m_DragPointer || !body || !view) return;
    if (m_RebaseOnNextDrag) {
        // The content stays where it is and follows this pointer from where it last was.
        StartDrag(event.position - event.delta);
    }
    Vec2 local;
    if (!view->ScreenPointToLocalPoint(event.position, local)) return;
    // Computed from the anchors instead of summing deltas, so resistance at an edge leaves no
    // drift once the pointer comes back.
    Vec2 position = m_ContentStart + (local - m_PointerStart);
    // Past an edge the content follows the pointer less and less.
    Vec2 offset = CalculateOffset(position - body->AnchoredPosition());
    // This puts the content exactly on the edge, where Clamped leaves it. Elastic then gives back
    // part of the stretch: 100 past the left edge of a 500 wide view has offset -100, and
    // subtracting RubberDelta's -49.5 leaves it 49.5 past.
    position = position + offset;
    if (movementType == MovementType::Elastic) {
        RectF v = view->Rect();
        if (offset.x != 0) position.x -= RubberDelta(offset.x, v.w);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, v.h);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& event) {
    if (!m_Dragging) return;
    if (event.pointerId != m_DragPointer) {
        std::erase(m_WaitingPointers, event.pointerId);
        return;
    }
    if (!m_WaitingPointers.empty()) {
        // Another finger is still on the content: the drag goes on under it.
        m_DragPointer = m_WaitingPointers.front();
        m_WaitingPointers.erase(m_WaitingPointers.begin());
        // The anchors belong to the finger that lifted; without new ones the content would jump by
        // the distance between the two fingers.
        m_RebaseOnNextDrag = true;
        return;
    }
    m_Dragging = false;
    // Without paging, the velocity gathered during the drag is left for LateUpdate to spend.
    if (!snapToPages) return;
    float scrolled = 0, page = 0, maxScroll = 0;
    if (!PagingMetrics(scrolled, page, maxScroll)) return;
    float exact = scrolled / page;
    // Content moving left (or up) shows the pages after this one.
    float speed = horizontal ? -m_Velocity.x : m_Velocity.y;
    // A slow release goes to the nearest page, a fling to the next one in its direction. At 1.2
    // pages that is page 1, page 2 for a fling forward and page 1 for a fling back. With inertia
    // off no speed is measured, so the nearest page is chosen.
    int target = static_cast<int>(std::lround(exact));
    if (speed > kPageFlingSpeed) {
        target = static_cast<int>(std::floor(exact)) + 1;
    } else if (speed < -kPageFlingSpeed) {
        target = static_cast<int>(std::ceil(exact)) - 1;
    }
    SettleOnPage(target, true);
}

void ScrollRect::OnScroll(PointerEventData& event) {
    auto body = content.lock();
    if (!body) return;
    m_Animating = false;
    // Forgets the settled page, so the next snap reports its page even if it is the same one.
    m_Page = -1;
    Vec2 position = body->AnchoredPosition();
    if (vertical) {
        position.y -= event.scrollDelta * scrollSensitivity;
    } else if (horizontal) {
        position.x += event.scrollDelta * scrollSensitivity;
    }
    // Only Clamped is corrected here; Elastic content may overshoot and LateUpdate springs it
    // back.
    if (movementType == MovementType::Clamped)
        position = position + CalculateOffset(position - body->AnchoredPosition());
    SetContentPosition(position);
}

void ScrollRect::OnDisable() {
    // A drag cut short by hiding the view never hears its end: forget it, and put stretched
    // content back inside its bounds so the view shows again at rest.
    m_Dragging = false;
    m_WaitingPointers.clear();
    m_RebaseOnNextDrag = false;
    m_HasPrevious = false;
    // An unfinished animation jumps to its end, so the view does not reappear between two pages.
    if (m_Animating) {
        m_Animating = false;
        SetContentPosition(m_Target);
    }
    m_Velocity = {};
    m_AnimationVelocity = {};
    auto body = content.lock();
    if (body && movementType != MovementType::Unrestricted) {
        Vec2 offset = CalculateOffset({});
        if (offset.x != 0 || offset.y != 0) SetContentPosition(body->AnchoredPosition() + offset);
    }
}

// Runs at most one motion a frame: an animation towards m_Target, or else the spring and inertia
// of a released view. During a drag it only measures speed.
void ScrollRect::LateUpdate() {
    auto body = content.lock();
    if (!body) return;
    // Unscaled time keeps scrolling alive while the game's time is slowed or stopped.
    float dt = static_cast<float>(Time::UnscaledDeltaTime());
    if (m_Animating && !m_Dragging && dt > 0) {
        Vec2 position = body->AnchoredPosition();
        position.x = SmoothDamp(position.x, m_Target.x, m_AnimationVelocity.x, snapTime, dt);
        position.y = SmoothDamp(position.y, m_Target.y, m_AnimationVelocity.y, snapTime, dt);
        Vec2 left = m_Target - position;
        // The spring only creeps up on its target, so the last half unit is skipped to bring the
        // animation to an end.
        if (std::fabs(left.x) < 0.5f && std::fabs(left.y) < 0.5f) {
            position = m_Target;
            m_Animating = false;
            m_AnimationVelocity = {};
        }
        SetContentPosition(position);
        // Recorded on this early exit too, or a drag starting next would count the animation's
        // travel as its own speed.
        m_PreviousPosition = body->AnchoredPosition();
        m_HasPrevious = true;
        return;
    }
    Vec2 offset = CalculateOffset({});
    if (!m_Dragging && (offset.x != 0 || offset.y != 0 || m_Velocity.x != 0 || m_Velocity.y != 0) && dt > 0) {
        Vec2 position = body->AnchoredPosition();
        float* pos[2] = {&position.x, &position.y};
        float* vel[2] = {&m_Velocity.x, &m_Velocity.y};
        float off[2] = {offset.x, offset.y};
        // The axes are independent: one can spring back while the other coasts. Raising
        // decelerationRate to the power dt makes the loss of speed over a second the same at any
        // frame rate.
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && off[axis] != 0) {
                float speed = *vel[axis];
                *pos[axis] = SmoothDamp(*pos[axis], *pos[axis] + off[axis], speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                *vel[axis] = speed;
            } else if (inertia) {
                *vel[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(*vel[axis]) < 1) *vel[axis] = 0;
                *pos[axis] += *vel[axis] * dt;
            } else {
                *vel[axis] = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            Vec2 clamp = CalculateOffset(position - body->AnchoredPosition());
            position = position + clamp;
        }
        SetContentPosition(position);
    }
    Vec2 now = body->AnchoredPosition();
    if (m_Dragging && inertia && m_HasPrevious && dt > 0) {
        Vec2 measured = (now - m_PreviousPosition) / dt;
        // Smooths the measured speed over several frames, so one jerky frame does not decide the
        // fling. With dt 0.02 k is 0.2: a steady 1000 units a second reads 200 after one frame and
        // 360 after two. The cap stops long frames from overshooting the measurement.
        float k = std::min(1.0f, dt * 10);
        m_Velocity = m_Velocity + (measured - m_Velocity) * k;
    }
    m_PreviousPosition = now;
    m_HasPrevious = true;
}

Vec2 ScrollRect::NormalizedPosition() {
    RectF c, v;
    if (!Bounds(c, v)) return {};
    auto axis = [](float cMin, float cSize, float vMin, float vSize) {
        // Content that just fills the view has no hidden length to divide by, so the result is 0
        // or 1.
        if (cSize <= vSize) return (vMin > cMin) ? 1.0f : 0.0f;
        return (vMin - cMin) / (cSize - vSize);
    };
    return Vec2{axis(c.x, c.w, v.x, v.w), axis(c.y, c.h, v.y, v.h)};
}

void ScrollRect::SetNormalizedPosition(Vec2 target) {
    auto body = content.lock();
    RectF c, v;
    if (!body || !Bounds(c, v)) return;
    StopMovement();
    m_Page = -1;
    // Normalised n puts the content's leading edge (n × the hidden length) before the view's.
    Vec2 position = body->AnchoredPosition();
    // With content from -100, 800 wide, and a view from 0, 500 wide, a target of 0.5 moves by 100
    // - 150 = -50, leaving 150 of the 300 hidden units on the left. Targets outside 0 to 1 are not
    // clamped here.
    if (c.w > v.w) position.x += (v.x - c.x) - target.x * (c.w - v.w);
    if (c.h > v.h) position.y += (v.y - c.y) - target.y * (c.h - v.h);
    SetContentPosition(position);
    if (m_Dragging) m_RebaseOnNextDrag = true;
}

void ScrollRect::ScrollTo(Vec2 position, bool animated) {
    m_Page = -1;  // wherever it lands, the next settled page is news
    MoveTo(position, animated);
}

// Does the work of ScrollTo but keeps m_Page, which SettleOnPage needs to tell whether the page
// changed. The destination is corrected at the edges first, so an animation does not end on
// stretched content.
void ScrollRect::MoveTo(Vec2 position, bool animated) {
    auto body = content.lock();
    if (!body) return;
    Vec2 now = body->AnchoredPosition();
    if (!horizontal) position.x = now.x;
    if (!vertical) position.y = now.y;
    if (movementType != MovementType::Unrestricted) position = position + CalculateOffset(position - now);
    m_Velocity = {};
    if (m_Dragging) m_RebaseOnNextDrag = true;
    if (!animated || !IsActiveAndEnabled()) {
        m_Animating = false;
        SetContentPosition(position);
        return;
    }
    m_Target = position;
    m_AnimationVelocity = {};
    m_Animating = position != now;
}

// Moves the content by the least that brings the item into view: an item at 450 to 550 in a view
// of 0 to 500 moves it by -50. An item longer than the view is aligned by its left or top edge.
// One already in view changes nothing, not even a motion in progress.
void ScrollRect::ScrollToChild(RectTransform& item, bool animated) {
    auto body = content.lock();
    RectTransform* view = View();
    Affine2D toView;
    if (!body || !view || !view->WorldMatrix().Invert(toView)) return;
    Affine2D itemToView = toView * item.WorldMatrix();
    RectF r = item.Rect();
    Vec2 corners[4] = {{r.x, r.y}, {r.x, r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.y}};
    for (Vec2& c : corners) c = itemToView.Apply(c);
    RectF target = RectF::Bounding(corners);
    RectF v = view->Rect();
    // How far the content must move (in the view's units, which the content's position shares
    // when it sits unscaled in the view).
    Vec2 move;
    if (horizontal) {
        if (target.x < v.x || target.w > v.w) {
            move.x = v.x - target.x;
        } else if (target.XMax() > v.XMax()) {
            move.x = v.XMax() - target.XMax();
        }
    }
    if (vertical) {
        if (target.YMax() > v.YMax() || target.h > v.h) {
            move.y = v.YMax() - target.YMax();
        } else if (target.y < v.y) {
            move.y = v.y - target.y;
        }
    }
    if (move.x == 0 && move.y == 0) return;
    ScrollTo(body->AnchoredPosition() + move, animated);
}

// Measures along the paging axis, horizontal when both scroll, from the left or the top. False for
// a view without length, so callers may divide by pageLength after success.
bool ScrollRect::PagingMetrics(float& scrolled, float& pageLength, float& maxScroll) {
    RectF c, v;
    if (!Bounds(c, v)) return false;
    if (horizontal) {
        pageLength = v.w;
        scrolled = v.x - c.x;
        maxScroll = c.w - v.w;
    } else {
        pageLength = v.h;
        scrolled = c.YMax() - v.YMax();
        maxScroll = c.h - v.h;
    }
    return pageLength > 0;
}

int ScrollRect::PageCount() {
    float scrolled = 0, page = 0, maxScroll = 0;
    if (!PagingMetrics(scrolled, page, maxScroll)) return 1;
    // A remainder under a hundredth of a page adds no page, which absorbs rounding. For pages of
    // 500, a maxScroll of 1000 gives 3 pages and 1100 gives 4.
    return 1 + static_cast<int>(std::ceil(maxScroll / page - 0.01f));
}

int ScrollRect::CurrentPage() {
    float scrolled = 0, page = 0, maxScroll = 0;
    if (!PagingMetrics(scrolled, page, maxScroll)) return 0;
    // Clamped because stretched content can round to a page before the first or after the last.
    return std::clamp(static_cast<int>(std::lround(scrolled / page)), 0, PageCount() - 1);
}

void ScrollRect::GoToPage(int page, bool animated) {
    SettleOnPage(page, animated);
}

void ScrollRect::SettleOnPage(int page, bool animated) {
    auto body = content.lock();
    float scrolled = 0, pageLength = 0, maxScroll = 0;
    if (!body || !PagingMetrics(scrolled, pageLength, maxScroll)) return;
    page = std::clamp(page, 0, PageCount() - 1);
    // The last page may be a partial step: with pages of 500 and maxScroll 1100, page 3 stops at
    // 1100, not 1500.
    float wanted = std::min(page * pageLength, std::max(0.0f, maxScroll));
    Vec2 position = body->AnchoredPosition();
    if (horizontal) {
        position.x -= wanted - scrolled;
    } else {
        position.y += wanted - scrolled;
    }
    MoveTo(position, animated);
    // Raised when the target page is chosen, not when the animation arrives. m_Page is stored
    // first, so a listener that settles on the same page again does not raise it twice.
    if (page != m_Page) {
        m_Page = page;
        onPageChanged.Invoke(page);
    }
}

}  // namespace engine
