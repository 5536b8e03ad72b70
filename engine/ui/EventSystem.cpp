/*
 * Turns the frame's touches or mouse state into events on UI objects. For each pointer, Process
 * sets the position, raycasts, then handles press and release, hover and drag. These steps share
 * the pointer's PointerEventData, where the later ones read the hit and press state the earlier
 * ones left, so their order matters. Objects are remembered by weak reference and looked up again
 * when needed, because handlers may destroy them.
 */
#include "engine/ui/EventSystem.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine {

// An object may be marked destroyed while something still holds it, so a successful lock alone is
// not enough. The returned pointer does not keep the object alive.
GameObject* RaycastResult::Object() const {
    auto object = gameObject.lock();
    return object && !object->IsDestroyed() ? object.get() : nullptr;
}

namespace {

std::weak_ptr<GameObject> WeakOf(GameObject* object) {
    return object ? object->WeakFromThis<GameObject>() : std::weak_ptr<GameObject>();
}

GameObject* Live(const std::weak_ptr<GameObject>& weak) {
    auto object = weak.lock();
    return object && !object->IsDestroyed() ? object.get() : nullptr;
}

}  // namespace

EventSystem* EventSystem::Current() {
    Application* app = Application::Current();
    return app ? app->Services().Find<EventSystem>() : nullptr;
}

// Makes the record on first use, so a caller that must know whether a pointer is new has to look
// in m_Pointers beforehand.
PointerEventData& EventSystem::Pointer(int id) {
    auto it = m_Pointers.find(id);
    if (it == m_Pointers.end()) {
        it = m_Pointers.emplace(id, PointerEventData{}).first;
        it->second.pointerId = id;
    }
    return it->second;
}

void EventSystem::RaycastAll(Vec2 screen, std::vector<RaycastResult>& results) const {
    results.clear();
    UISystem* ui = UISystem::Current();
    if (!ui) return;
    const auto& drawn = ui->DrawnGraphics();
    // Walked backwards, so the graphic drawn last, on top of the others, becomes the first hit.
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        if (!it->raycasterEnabled || !it->blocksRaycasts) continue;
        if (it->clipped && !it->clip.Contains(screen)) continue;
        // A negative shape means there is no shape to test.
        if (it->shape >= 0 && !ui->InsideShapes(it->shape, screen)) continue;
        auto graphic = it->Lock();
        // The drawn list may name graphics that were destroyed or switched off since it was built,
        // so their present state is checked too.
        if (!graphic || graphic->IsDestroyed() || !graphic->raycastTarget || !graphic->IsActiveAndEnabled()) continue;
        if (!graphic->Raycast(screen)) continue;
        RaycastResult hit;
        hit.gameObject = graphic->GetGameObject().WeakFromThis<GameObject>();
        hit.graphic = graphic;
        hit.canvasOrder = it->canvasOrder;
        hit.depth = it->depth;
        hit.screenPosition = screen;
        results.push_back(std::move(hit));
    }
}

GameObject* EventSystem::RaycastTop(Vec2 screen) const {
    // m_Hits is a buffer shared with UpdateRaycast; its contents last only until the next raycast.
    RaycastAll(screen, m_Hits);
    return m_Hits.empty() ? nullptr : m_Hits.front().Object();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = m_Pointers.find(pointerId);
    return it != m_Pointers.end() && Live(it->second.pointerEnter) != nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    // A selected object that has been destroyed reads as null here and gets no OnDeselect.
    GameObject* old = Live(m_Selected);
    if (old == object) return;
    // Stored before the handlers run, so one that sets the selection itself starts from the new
    // value.
    m_Selected = WeakOf(object);
    if (old) Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (object) Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::UpdateRaycast(PointerEventData& event) {
    RaycastAll(event.position, m_Hits);
    // A miss stores an empty result, whose Object() is null, so the steps that follow need no
    // separate case.
    event.pointerCurrentRaycast = m_Hits.empty() ? RaycastResult{} : m_Hits.front();
}

void EventSystem::Process() {
    // While there are touches the mouse is not processed at all.
    if (m_Input.TouchCount() > 0) {
        for (const Touch& touch : m_Input.Touches()) {
            // Must come before Pointer(), which would add the missing record.
            bool fresh = !m_Pointers.contains(touch.fingerId);
            PointerEventData& event = Pointer(touch.fingerId);
            if (fresh) {
                // Each tap is a new finger: the last lifted one tells whether this is a
                // double tap.
                event.lastPress = m_LastTouch.lastPress;
                event.clickTime = m_LastTouch.clickTime;
                event.clickCount = m_LastTouch.clickCount;
            }
            bool pressed = touch.beganThisFrame;
            bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
            if (pressed && released) {
                // Down and up between two frames: pressed where it went down, then released
                // where it went up, so a tap during a slow frame still clicks.
                event.position = touch.beganPosition;
                UpdateRaycast(event);
                ProcessPress(event, true, false);
                // The press has been handled, so the call below does only the release.
                pressed = false;
            }
            // At a press there is no earlier position of this finger to measure from; a new record
            // still holds the default one.
            event.delta = pressed ? Vec2{} : touch.position - event.position;
            event.position = touch.position;
            UpdateRaycast(event);
            ProcessPress(event, pressed, released);
            if (!released) {
                ProcessMove(event);
                ProcessDrag(event);
            } else {
                // A lifted finger hovers over nothing, so the whole chain under it gets its exit
                // events.
                HandleEnterExit(event, nullptr);
            }
        }
        for (auto it = m_Pointers.begin(); it != m_Pointers.end();) {
            bool ended = it->first != -1 && !it->second.isPressed;
            // A touch that ended without an object in lastPress leaves the earlier m_LastTouch in
            // place. The copy is made before the record is erased.
            if (ended && !it->second.lastPress.expired()) m_LastTouch = it->second;
            it = ended ? m_Pointers.erase(it) : std::next(it);
        }
        return;
    }
    if (!m_Input.MousePresent()) return;
    PointerEventData& event = Pointer(-1);
    // Measured before the position is overwritten on the next line.
    event.delta = m_Input.MousePosition() - event.position;
    event.position = m_Input.MousePosition();
    UpdateRaycast(event);
    ProcessPress(event, m_Input.GetMouseButtonDown(), m_Input.GetMouseButtonUp());
    ProcessMove(event);
    ProcessDrag(event);
    if (m_Input.ScrollDelta() != 0) {
        event.scrollDelta = m_Input.ScrollDelta();
        ExecuteHierarchy<IScrollHandler>(event.pointerCurrentRaycast.Object(),
                                         [&](IScrollHandler& h) { h.OnScroll(event); });
    }
}

// The press part runs before the release part, so a mouse button that went down and up within one
// frame still makes a full click.
void EventSystem::ProcessPress(PointerEventData& event, bool pressed, bool released) {
    GameObject* current = event.pointerCurrentRaycast.Object();
    if (pressed) {
        event.isPressed = true;
        event.eligibleForClick = true;
        event.delta = {};
        event.dragging = false;
        event.used = false;
        event.pressPosition = event.position;
        event.pointerPressRaycast = event.pointerCurrentRaycast;

        GameObject* selectable = GetEventHandler<ISelectHandler>(current);
        // Pressing anywhere but on the selected object clears the selection. The pressed object is
        // not selected here.
        if (selectable != Live(m_Selected)) SetSelectedGameObject(nullptr);
        if (Live(event.pointerEnter) != current) HandleEnterExit(event, current);

        GameObject* previous = Live(event.lastPress);
        GameObject* newPressed =
            ExecuteHierarchy<IPointerDownHandler>(current, [&](IPointerDownHandler& h) { h.OnPointerDown(event); });
        // A component that handles clicks but not pointer-down still takes the press this way;
        // otherwise the release would find no pressed object to click.
        if (!newPressed) newPressed = GetEventHandler<IPointerClickHandler>(current);
        double now = UISystem::RealNow();
        // Time runs from press to press on the same object: presses at 10.0 and 10.2 give a count
        // of 2, and another at 10.6 starts again at 1.
        if (newPressed && newPressed == previous && now - event.clickTime < 0.3) {
            ++event.clickCount;
        } else {
            event.clickCount = 1;
        }
        event.clickTime = now;
        event.pointerPress = WeakOf(newPressed);
        event.rawPointerPress = WeakOf(current);
        // Only a candidate for now: dragging stays false until ProcessDrag sees enough movement.
        GameObject* drag = GetEventHandler<IDragHandler>(current);
        event.pointerDrag = WeakOf(drag);
        if (drag) {
            Execute<IInitializePotentialDragHandler>(
                drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(event); });
        }
    }
    if (released) {
        GameObject* press = Live(event.pointerPress);
        if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(event); });
        // Only a release over the object that took the press clicks it.
        GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(event.pointerCurrentRaycast.Object());
        if (press && press == clickHandler && event.eligibleForClick) {
            // Other fingers on the same object are part of this one press: the first lift
            // clicks, theirs do not click again.
            for (auto& [id, other] : m_Pointers) {
                if (&other != &event && Live(other.pointerPress) == press) other.eligibleForClick = false;
            }
            Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(event); });
        }
        GameObject* drag = Live(event.pointerDrag);
        // A press that never became a drag gets no OnEndDrag, matching the OnBeginDrag it never
        // had.
        if (drag && event.dragging) Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(event); });
        // Cleared after the up, click and end-drag handlers, so they still see the state of the
        // press.
        event.isPressed = false;
        event.eligibleForClick = false;
        // Kept for the next press, which compares its object with this one to count double clicks.
        event.lastPress = event.pointerPress;
        event.pointerPress.reset();
        event.rawPointerPress.reset();
        event.dragging = false;
        event.pointerDrag.reset();
        // Looked up again because the handlers above may have destroyed the object that was hit.
        GameObject* now = event.pointerCurrentRaycast.Object();
        if (Live(event.pointerEnter) != now) HandleEnterExit(event, now);
    }
}

void EventSystem::ProcessMove(PointerEventData& event) {
    GameObject* current = event.pointerCurrentRaycast.Object();
    if (Live(event.pointerEnter) != current) HandleEnterExit(event, current);
}

void EventSystem::ProcessDrag(PointerEventData& event) {
    GameObject* drag = Live(event.pointerDrag);
    if (!drag || !event.isPressed) return;
    if (!event.dragging) {
        Vec2 moved = event.position - event.pressPosition;
        // Straight-line distance from the press point: a move of 3 by 4 pixels counts as 5.
        if (!event.useDragThreshold || std::sqrt(moved.x * moved.x + moved.y * moved.y) >= pixelDragThreshold) {
            Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(event); });
            event.dragging = true;
        }
    }
    if (!event.dragging) return;
    // A drag that another object takes over ends the press: no click follows.
    GameObject* press = Live(event.pointerPress);
    // For a button inside a draggable list, the button gets its OnPointerUp as soon as the list
    // starts to drag, and the release then finds no pressed object.
    if (press && press != drag) {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(event); });
        event.pointerPress.reset();
        event.rawPointerPress.reset();
    }
    // Also covers an object that takes both press and drag: it keeps the press but is not clicked
    // at the release.
    event.eligibleForClick = false;
    // A pointer held still during a drag sends no OnDrag.
    if (event.delta.x != 0 || event.delta.y != 0) {
        // Looked up again, since the begin-drag or pointer-up handler may have destroyed the
        // dragged object.
        Execute<IDragHandler>(Live(event.pointerDrag), [&](IDragHandler& h) { h.OnDrag(event); });
    }
}

void EventSystem::HandleEnterExit(PointerEventData& event, GameObject* newEnter) {
    GameObject* old = Live(event.pointerEnter);
    if (old == newEnter) return;
    // The nearest object both chains share keeps its hover; below it, the old chain exits
    // and the new one enters.
    GameObject* common = nullptr;
    // Climbing from the old object, the first one also found above the new object is the nearest
    // shared one. With none shared, both chains run up to their roots.
    for (GameObject* a = old; a && !common; a = a->Parent()) {
        for (GameObject* b = newEnter; b; b = b->Parent()) {
            if (a == b) {
                common = a;
                break;
            }
        }
    }
    // Both chains are held while handlers run.
    std::shared_ptr<GameObject> keepOld = old ? old->SharedFromThis<GameObject>() : nullptr;
    std::shared_ptr<GameObject> keepNew = newEnter ? newEnter->SharedFromThis<GameObject>() : nullptr;
    // Set before the handlers run, so IsPointerOverGameObject already answers for the new object
    // inside them.
    event.pointerEnter = WeakOf(newEnter);
    // Moving from C in B in A to D in A exits C, then B, and enters D; A gets neither event.
    for (GameObject* a = old; a && a != common; a = a->Parent()) {
        Execute<IPointerExitHandler>(a, [&](IPointerExitHandler& h) { h.OnPointerExit(event); });
    }
    for (GameObject* b = newEnter; b && b != common; b = b->Parent()) {
        Execute<IPointerEnterHandler>(b, [&](IPointerEnterHandler& h) { h.OnPointerEnter(event); });
    }
}

}  // namespace engine
