/*
 * Gathers a frame's input into state that stays put until the next BeginFrame. SDL events pass
 * through Translate, which turns them into PointerEvents, and injected events join them at Apply,
 * so both sources follow the same rules. BeginFrame first clears what belongs to the previous
 * frame, then applies SDL's events and after them the injected ones. Held state, such as the mouse
 * button, the mouse position and the composition, carries over. The text-input methods keep their
 * own record and tell SDL about it only while video is initialised.
 */
#include "engine/input/PointerInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

// The clearing has to come before any event is applied, or this frame's presses and text would be
// wiped. m_MouseHeld and m_Composition are left alone because they describe something still going
// on.
void PointerInput::BeginFrame(bool pollSdl) {
    // Ended touches are gone a frame after they ended; the others become stationary until
    // they move again.
    m_Touches.erase(
        std::remove_if(m_Touches.begin(), m_Touches.end(),
                       [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
        m_Touches.end());
    for (Touch& t : m_Touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
        t.beganThisFrame = false;
    }
    m_MouseDown = false;
    m_MouseUp = false;
    m_PressedThisFrame = false;
    m_Wheel = 0;
    m_Typed.clear();
    m_Keys.clear();

    if (pollSdl) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) Translate(event);
    }
    // m_Pending is empty at this point, so the swap leaves m_Injected empty for new events and
    // lets the two vectors reuse their storage. Injected events come last, so their mouse position
    // wins over SDL's.
    m_Pending.swap(m_Injected);
    for (const PointerEvent& e : m_Pending) Apply(e);
    m_Pending.clear();
}

void PointerInput::Apply(const PointerEvent& e) {
    using Kind = PointerEvent::Kind;
    switch (e.kind) {
        case Kind::MouseMove:
            m_MousePosition = e.position;
            m_MousePresent = true;
            break;
        case Kind::MouseDown:
            m_MousePosition = e.position;
            m_MousePresent = true;
            // A repeated down while the button is held is not a new press. A down and an up within
            // one frame leave both m_MouseDown and m_MouseUp set and m_MouseHeld false, so a fast
            // click is still seen.
            if (!m_MouseHeld) {
                m_MouseHeld = true;
                m_MouseDown = true;
                m_PressedThisFrame = true;
            }
            break;
        case Kind::MouseUp:
            m_MousePosition = e.position;
            if (m_MouseHeld) {
                m_MouseHeld = false;
                m_MouseUp = true;
            }
            break;
        case Kind::FingerDown: {
            auto it = std::find_if(m_Touches.begin(), m_Touches.end(),
                                   [&](const Touch& t) { return t.fingerId == e.fingerId; });
            // A finger already in the list is not added again, which keeps one entry per id.
            if (it == m_Touches.end()) {
                m_Touches.push_back(Touch{e.fingerId, e.position, {}, TouchPhase::Began, true, e.position});
            }
            break;
        }
        case Kind::FingerMove:
            for (Touch& t : m_Touches) {
                if (t.fingerId != e.fingerId) continue;
                // Adds up the moves of a frame: a finger going from x 10 to 14 and then to 20
                // reports a delta of 10, not 6.
                t.deltaPosition = t.deltaPosition + (e.position - t.position);
                t.position = e.position;
                // A finger that lands and moves in the same frame keeps Began, so its start is not
                // hidden from readers of the phase.
                if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
            }
            break;
        case Kind::FingerUp:
            for (Touch& t : m_Touches) {
                if (t.fingerId != e.fingerId) continue;
                t.deltaPosition = t.deltaPosition + (e.position - t.position);
                t.position = e.position;
                // The touch stays in the list so that this frame can read its end; the next
                // BeginFrame removes it. beganThisFrame is left as it was, which is how a quick
                // tap shows.
                t.phase = TouchPhase::Ended;
            }
            break;
        case Kind::Text:
            m_Typed += e.text;
            // The committed text takes the place of the composition. Clearing it also lets editing
            // keys through again, even later in the same frame.
            m_Composition.clear();
            break;
        case Kind::Composition:
            m_Composition = e.text;
            break;
        case Kind::Key:
            if (m_Composition.empty()) m_Keys.push_back(e.key);
            break;
        case Kind::Wheel:
            // Summed, since several wheel events can arrive in one frame.
            m_Wheel += e.wheel;
            break;
    }
}

// Fills one PointerEvent and passes it to Apply at once, so SDL's order is kept. Events with no
// case here go to the window handler, if one is set.
void PointerInput::Translate(const SDL_Event& event) {
    PointerEvent e;
    using Kind = PointerEvent::Kind;
    auto finger = [&](const SDL_TouchFingerEvent& f, Kind kind) {
        e.kind = kind;
        e.fingerId = static_cast<int>(f.fingerId);
        // On an 800 by 600 screen, (0.5, 0.25) becomes (400, 150). Until SetScreenSize is called
        // the size is 0 by 0 and every finger lands at the origin.
        e.position = Vec2{f.x * static_cast<float>(m_ScreenWidth), f.y * static_cast<float>(m_ScreenHeight)};
        Apply(e);
    };
    switch (event.type) {
        case SDL_MOUSEMOTION:
            e.kind = Kind::MouseMove;
            e.position = Vec2{static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
            Apply(e);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            e.kind = event.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp;
            e.position = Vec2{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            Apply(e);
            break;
        case SDL_MOUSEWHEEL:
            e.kind = Kind::Wheel;
            e.wheel = event.wheel.preciseY;
            Apply(e);
            break;
        case SDL_FINGERDOWN:
            finger(event.tfinger, Kind::FingerDown);
            break;
        case SDL_FINGERMOTION:
            finger(event.tfinger, Kind::FingerMove);
            break;
        case SDL_FINGERUP:
            finger(event.tfinger, Kind::FingerUp);
            break;
        case SDL_TEXTINPUT:
            e.kind = Kind::Text;
            e.text = event.text.text;
            Apply(e);
            break;
        case SDL_TEXTEDITING:
            e.kind = Kind::Composition;
            e.text = event.edit.text;
            Apply(e);
            break;
        // Key repeat is not filtered, so holding Backspace or an arrow yields a key for each
        // repeat SDL sends.
        case SDL_KEYDOWN: {
            e.kind = Kind::Key;
            bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
            bool command = (event.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
            switch (event.key.keysym.sym) {
                case SDLK_BACKSPACE:
                    e.key = EditKey::Backspace;
                    break;
                case SDLK_DELETE:
                    e.key = EditKey::Delete;
                    break;
                case SDLK_LEFT:
                    e.key = shift ? EditKey::SelectLeft : EditKey::Left;
                    break;
                case SDLK_RIGHT:
                    e.key = shift ? EditKey::SelectRight : EditKey::Right;
                    break;
                case SDLK_HOME:
                    e.key = shift ? EditKey::SelectHome : EditKey::Home;
                    break;
                case SDLK_END:
                    e.key = shift ? EditKey::SelectEnd : EditKey::End;
                    break;
                case SDLK_a:
                case SDLK_c:
                case SDLK_x:
                case SDLK_v: {
                    // Without Ctrl or Command these are ordinary letters, which arrive as text
                    // through SDL_TEXTINPUT.
                    if (!command) return;
                    SDL_Keycode sym = event.key.keysym.sym;
                    e.key = sym == SDLK_a   ? EditKey::SelectAll
                            : sym == SDLK_c ? EditKey::Copy
                            : sym == SDLK_x ? EditKey::Cut
                                            : EditKey::Paste;
                    break;
                }
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    e.key = EditKey::Enter;
                    break;
                case SDLK_ESCAPE:
                    e.key = EditKey::Escape;
                    break;
                default:
                    // Leaves the function, so a key with no editing meaning reaches neither Apply
                    // nor the window handler.
                    return;
            }
            Apply(e);
            break;
        }
        default:
            if (m_WindowHandler) m_WindowHandler(event);
            break;
    }
}

void PointerInput::StartTextInput() {
    m_TextInput = true;
    // The flag above is set in every mode, but SDL's text input belongs to its video subsystem, so
    // runs without video skip the call.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void PointerInput::StopTextInput() {
    m_TextInput = false;
    // A composition left behind would make Apply go on discarding editing keys. Resetting the
    // rectangle means the next field's one reaches SDL even if it is the same.
    m_Composition.clear();
    m_TextInputRect.reset();
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

void PointerInput::SetTextInputRect(const RectF& screenRect) {
    double left = std::floor(screenRect.x);
    double top = std::floor(screenRect.y);
    // Rounds outwards so that the field is fully covered: x 10.6 with width 20.2 spans 10 to 31,
    // giving a width of 21. The sum is done in double to avoid float rounding at large
    // coordinates.
    double right = std::ceil(static_cast<double>(screenRect.x) + screenRect.w);
    double bottom = std::ceil(static_cast<double>(screenRect.y) + screenRect.h);
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) return;
    // A field tweened far off the screen must not overflow the int conversion.
    constexpr double kLimit = 1 << 24;
    auto pixel = [&](double v) { return static_cast<int>(std::clamp(v, -kLimit, kLimit)); };
    PixelRect rect{pixel(left), pixel(top), 0, 0};
    // Taken from the clamped edges, so the size is at most twice kLimit and fits an int. A
    // negative width, or a field wholly beyond the limit, gives 0.
    rect.w = std::max(0, pixel(right) - rect.x);
    rect.h = std::max(0, pixel(bottom) - rect.y);
    // An empty optional equals no rectangle, so the first one after a stop always goes on to be
    // stored.
    if (m_TextInputRect == rect) return;
    m_TextInputRect = rect;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Rect sdlRect{rect.x, rect.y, rect.w, rect.h};
        SDL_SetTextInputRect(&sdlRect);
    }
}

}  // namespace engine
