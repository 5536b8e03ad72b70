// A scroll view: dragging moves its content inside the viewport; on release the content
// keeps its velocity and slows down (inertia), and content dragged past an edge is pulled
// back (elastic) or stopped at it (clamped). The mouse wheel scrolls too. Main thread only.
#pragma once

#include <memory>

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
    MulticastCallback<Vec2> onValueChanged;

    Vec2 Velocity() const { return m_Velocity; }
    void StopMovement() { m_Velocity = {}; }
    bool IsDragging() const { return m_Dragging; }
    // 0 at the left or bottom edge of the content, 1 at the right or top.
    Vec2 NormalizedPosition();
    void SetNormalizedPosition(Vec2 position);

    void OnInitializePotentialDrag(PointerEventData& event) override;
    void OnBeginDrag(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void OnEndDrag(PointerEventData& event) override;
    void OnScroll(PointerEventData& event) override;

protected:
    void LateUpdate() override;
    void OnDestroy() override { onValueChanged.Clear(); }

private:
    RectTransform* View();
    // Content and view bounds in the view's local space.
    bool Bounds(RectF& contentBounds, RectF& viewBounds);
    Vec2 CalculateOffset(Vec2 delta);
    void SetContentPosition(Vec2 position);

    Vec2 m_Velocity;
    bool m_Dragging = false;
    Vec2 m_PointerStart;
    Vec2 m_ContentStart;
    Vec2 m_PreviousPosition;
    bool m_HasPrevious = false;
};

}  // namespace engine
