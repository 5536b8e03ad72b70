// The pointer events a UI component can handle, and the data they carry. A component
// takes an event by deriving from the handler; the event system delivers it to the first
// object up the hierarchy from the hit one that has an enabled handler of that kind.
// Positions are screen pixels, y down. Main thread only.
#pragma once

#include <memory>

#include "engine/render/Geometry.h"

namespace engine {

class GameObject;
class Graphic;

struct RaycastResult {
    std::weak_ptr<GameObject> gameObject;
    std::weak_ptr<Graphic> graphic;
    int canvasOrder = 0;  // drawing position of the canvas, higher on top
    int depth = 0;        // drawing position inside the canvas, higher on top
    Vec2 screenPosition;

    GameObject* Object() const;
};

struct PointerEventData {
    int pointerId = -1;  // -1 the mouse, otherwise the finger id
    Vec2 position;
    Vec2 delta;
    Vec2 pressPosition;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::weak_ptr<GameObject> pointerEnter;
    std::weak_ptr<GameObject> pointerPress;     // the object that took the press
    std::weak_ptr<GameObject> rawPointerPress;  // the object hit at the press
    std::weak_ptr<GameObject> pointerDrag;
    std::weak_ptr<GameObject> lastPress;  // the object the last released press was on (double clicks)
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    double clickTime = 0;
    float scrollDelta = 0;
    bool used = false;
    bool isPressed = false;  // between the press and its release

    void Use() { used = true; }
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& event) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& event) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& event) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& event) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& event) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& event) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& event) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& event) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& event) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& event) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

}  // namespace engine
