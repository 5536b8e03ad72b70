#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target`, reaching it in about `smoothTime`.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float result = target + (change + temp) * exp;
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = 0;
    }
    return result;
}

}  // namespace

RectTransform* ScrollRect::View() {
    if (auto view = viewport.lock()) return view.get();
    return dynamic_cast<RectTransform*>(&GetTransform());
}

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

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    m_Velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& event) {
    auto body = content.lock();
    RectTransform* view = View();
    if (!body || !view || !IsActiveAndEnabled()) return;
    if (!view->ScreenPointToLocalPoint(event.position, m_PointerStart)) return;
    m_ContentStart = body->AnchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& event) {
    auto body = content.lock();
    RectTransform* view = View();
    if (!m_Dragging || !body || !view) return;
    Vec2 local;
    if (!view->ScreenPointToLocalPoint(event.position, local)) return;
    Vec2 position = m_ContentStart + (local - m_PointerStart);
    // Past an edge the content follows the pointer less and less.
    Vec2 offset = CalculateOffset(position - body->AnchoredPosition());
    position = position + offset;
    if (movementType == MovementType::Elastic) {
        RectF v = view->Rect();
        if (offset.x != 0) position.x -= RubberDelta(offset.x, v.w);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, v.h);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    m_Dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& event) {
    auto body = content.lock();
    if (!body) return;
    Vec2 position = body->AnchoredPosition();
    if (vertical) {
        position.y -= event.scrollDelta * scrollSensitivity;
    } else if (horizontal) {
        position.x += event.scrollDelta * scrollSensitivity;
    }
    if (movementType == MovementType::Clamped)
        position = position + CalculateOffset(position - body->AnchoredPosition());
    SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
    auto body = content.lock();
    if (!body) return;
    float dt = static_cast<float>(Time::UnscaledDeltaTime());
    Vec2 offset = CalculateOffset({});
    if (!m_Dragging && (offset.x != 0 || offset.y != 0 || m_Velocity.x != 0 || m_Velocity.y != 0) && dt > 0) {
        Vec2 position = body->AnchoredPosition();
        float* pos[2] = {&position.x, &position.y};
        float* vel[2] = {&m_Velocity.x, &m_Velocity.y};
        float off[2] = {offset.x, offset.y};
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
        if (cSize <= vSize) return (vMin > cMin) ? 1.0f : 0.0f;
        return (vMin - cMin) / (cSize - vSize);
    };
    return Vec2{axis(c.x, c.w, v.x, v.w), axis(c.y, c.h, v.y, v.h)};
}

void ScrollRect::SetNormalizedPosition(Vec2 target) {
    auto body = content.lock();
    RectF c, v;
    if (!body || !Bounds(c, v)) return;
    Vec2 position = body->AnchoredPosition();
    if (c.w > v.w) position.x -= (v.x - c.x) - target.x * (c.w - v.w);
    if (c.h > v.h) position.y -= (v.y - c.y) - target.y * (c.h - v.h);
    SetContentPosition(position);
}

}  // namespace engine
