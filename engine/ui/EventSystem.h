// Routes pointer input to UI components. Each frame, after the platform events, every
// pointer (the mouse, or each finger while fingers touch) is raycast against the canvases
// from the topmost down (canvas drawing order, then drawing order inside a canvas); the
// topmost graphic that is a raycast target takes it. Enter and exit follow the hovered
// object; down, up and click go to the handlers up the hierarchy from the hit; a press that
// moves past the drag threshold starts a drag and no longer clicks. Handlers run with the
// object held, so a handler that destroys its page finishes safely. Registered as a service
// of the Application; main thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/ui/EventHandlers.h"

namespace engine {

class PointerInput;

class EventSystem {
public:
    float pixelDragThreshold = 10;

    explicit EventSystem(PointerInput& input) : m_Input(input) {}

    static EventSystem* Current();

    // Runs once per frame in the platform-events phase.
    void Process();

    // Every raycast target under the screen point, topmost first.
    void RaycastAll(Vec2 screen, std::vector<RaycastResult>& results) const;
    // The topmost raycast target's object at the point, or null.
    GameObject* RaycastTop(Vec2 screen) const;

    // Whether the pointer (-1 the mouse, or a finger id) is over a UI raycast target now.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    GameObject* CurrentSelectedGameObject() const { return m_Selected.lock().get(); }
    void SetSelectedGameObject(GameObject* object);

    // Sends the event to the first object up from `start` with an enabled handler of that
    // kind; returns that object, or null.
    template <class Handler, class Fn>
    static GameObject* ExecuteHierarchy(GameObject* start, Fn&& fn);
    template <class Handler>
    static GameObject* GetEventHandler(GameObject* start);
    // Sends the event to the handlers on `target` itself; false when it has none.
    template <class Handler, class Fn>
    static bool Execute(GameObject* target, Fn&& fn);

private:
    PointerEventData& Pointer(int id);
    void ProcessPress(PointerEventData& event, bool pressed, bool released);
    void ProcessMove(PointerEventData& event);
    void ProcessDrag(PointerEventData& event);
    void HandleEnterExit(PointerEventData& event, GameObject* newEnter);
    void UpdateRaycast(PointerEventData& event);

    PointerInput& m_Input;
    std::map<int, PointerEventData> m_Pointers;
    PointerEventData m_LastTouch;  // the last finger lifted, for double taps
    std::weak_ptr<GameObject> m_Selected;
    mutable std::vector<RaycastResult> m_Hits;
};

}  // namespace engine

#include "engine/ui/EventSystem.inl"
