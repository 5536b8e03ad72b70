// The pointer, touch, keyboard-text and window state of the current frame. It is filled in
// the platform-events phase from SDL's event queue (windowed runs) and from injected events
// (the automation driver and tests, in every mode), so the rest of the frame reads one
// consistent state: a press that began this frame is "down" for the whole frame. Registered
// as a service of the Application; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Geometry.h"

union SDL_Event;

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;  // screen pixels, y down
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    // The finger went down this frame, whatever its phase is now: a quick tap can go down
    // and up between two frames, and its phase then reads Ended only.
    bool beganThisFrame = false;
    Vec2 beganPosition;  // where it went down, when beganThisFrame
};

// A rectangle in whole window pixels, y down from the top-left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Editing keys of a text field. The Select* keys move the caret and keep the other end of
// the selection (Shift with the arrow, Home and End keys); SelectAll, Copy, Cut and Paste
// are the Ctrl (or Command) shortcuts.
enum class EditKey {
    Backspace,
    Delete,
    Left,
    Right,
    Home,
    End,
    Enter,
    Escape,
    SelectLeft,
    SelectRight,
    SelectHome,
    SelectEnd,
    SelectAll,
    Copy,
    Cut,
    Paste,
};

// One injected or translated platform event.
struct PointerEvent {
    enum class Kind { MouseMove, MouseDown, MouseUp, FingerDown, FingerMove, FingerUp, Text, Composition, Key, Wheel };
    Kind kind = Kind::MouseMove;
    Vec2 position;
    int fingerId = 0;
    std::string text;  // Text: committed text; Composition: the IME's text in progress
    EditKey key = EditKey::Enter;
    float wheel = 0;

    static PointerEvent Mouse(Kind kind, Vec2 position) {
        PointerEvent e;
        e.kind = kind;
        e.position = position;
        return e;
    }
    static PointerEvent Finger(Kind kind, int fingerId, Vec2 position) {
        PointerEvent e = Mouse(kind, position);
        e.fingerId = fingerId;
        return e;
    }
    static PointerEvent Typed(Kind kind, std::string text) {
        PointerEvent e;
        e.kind = kind;
        e.text = std::move(text);
        return e;
    }
    static PointerEvent Key(EditKey key) {
        PointerEvent e;
        e.kind = Kind::Key;
        e.key = key;
        return e;
    }
};

class PointerInput {
public:
    // Called for window events the input does not own (resize, close).
    using WindowHandler = std::function<void(const SDL_Event&)>;

    // Reads SDL's queue (when `pollSdl`) and the injected events. Called once per frame.
    void BeginFrame(bool pollSdl);
    void Inject(PointerEvent event) { m_Injected.push_back(std::move(event)); }
    void SetWindowHandler(WindowHandler handler) { m_WindowHandler = std::move(handler); }

    // Mouse (button 0 only: the primary button).
    Vec2 MousePosition() const { return m_MousePosition; }
    bool GetMouseButton() const { return m_MouseHeld; }
    bool GetMouseButtonDown() const { return m_MouseDown; }
    bool GetMouseButtonUp() const { return m_MouseUp; }
    float ScrollDelta() const { return m_Wheel; }
    bool MousePresent() const { return m_MousePresent; }

    // Touches of this frame, including those that ended this frame.
    const std::vector<Touch>& Touches() const { return m_Touches; }
    int TouchCount() const { return static_cast<int>(m_Touches.size()); }

    // Text typed this frame, the IME composition now, and editing keys pressed this frame.
    // Keys pressed while a composition is in progress belong to the IME (a backspace there
    // shortens the composition) and are not reported as editing keys.
    const std::string& TypedText() const { return m_Typed; }
    const std::string& Composition() const { return m_Composition; }
    const std::vector<EditKey>& EditKeys() const { return m_Keys; }

    // Text input on: SDL starts IME composition in windowed runs.
    void StartTextInput();
    void StopTextInput();
    bool TextInputActive() const { return m_TextInput; }
    // Where the IME should put its candidate window: next to this rectangle of the screen
    // (pixels, y down; the field being edited). It covers the rectangle in whole pixels. SDL
    // hears it while video runs, only when it changes; a rectangle that is not finite is
    // ignored. The one asked for is kept until text input stops, in every mode, so that tests
    // can read what the field asked for.
    void SetTextInputRect(const RectF& screenRect);
    const std::optional<PixelRect>& TextInputRect() const { return m_TextInputRect; }

    void Translate(const SDL_Event& event);
    // Finger coordinates come normalised; they are scaled to this screen size.
    void SetScreenSize(int width, int height) {
        m_ScreenWidth = width;
        m_ScreenHeight = height;
    }

private:
    void Apply(const PointerEvent& event);

    Vec2 m_MousePosition;
    bool m_MousePresent = false;
    bool m_MouseHeld = false;
    bool m_MouseDown = false;
    bool m_MouseUp = false;
    bool m_PressedThisFrame = false;
    float m_Wheel = 0;
    std::vector<Touch> m_Touches;
    std::string m_Typed;
    std::string m_Composition;
    std::vector<EditKey> m_Keys;
    bool m_TextInput = false;
    std::optional<PixelRect> m_TextInputRect;
    std::vector<PointerEvent> m_Injected;
    std::vector<PointerEvent> m_Pending;
    WindowHandler m_WindowHandler;
    int m_ScreenWidth = 0;
    int m_ScreenHeight = 0;
};

}  // namespace engine
