/*
 * Edits one string of UTF-8 text from typed characters, edit keys, taps and the clipboard, and
 * works out which stretch of it fits the label. The caret and the anchor are byte offsets into
 * that string, kept on character boundaries, and the selection is what lies between them. Update
 * applies the frame's input while the field is focused; LateUpdate then measures the shown text,
 * slides the visible window and hands it to the label. The caret graphic and the placing of taps
 * both read the measurements LateUpdate left behind, so they match what is on screen.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Services.h"
#include "engine/input/PointerInput.h"
#include "engine/log/Debug.h"
#include "engine/platform/SystemShell.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputEditMenu.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

size_t CountCharacters(std::string_view text) {
    size_t count = 0, pos = 0;
    while (pos < text.size()) {
        DecodeUtf8(text, pos);
        ++count;
    }
    return count;
}

// The byte length of the first `characters` characters of `text`.
size_t PrefixBytes(std::string_view text, size_t characters) {
    size_t pos = 0;
    for (size_t taken = 0; pos < text.size() && taken < characters; ++taken) DecodeUtf8(text, pos);
    return pos;
}

// Steps back one byte, then over continuation bytes (10xxxxxx) to the lead byte. In "a全", four
// bytes long, 4 passes 3 and 2 and stops at 1.
size_t PreviousBoundary(const std::string& text, size_t pos) {
    if (pos == 0) return 0;
    --pos;
    while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) --pos;
    return pos;
}

size_t NextBoundary(const std::string& text, size_t pos) {
    if (pos >= text.size()) return text.size();
    DecodeUtf8(text, pos);
    return pos;
}

// The boundary at or before `pos`.
size_t SnapToBoundary(const std::string& text, size_t pos) {
    // An offset past the end becomes the end; one inside a character falls back to its lead byte,
    // so 2 in "a全" becomes 1.
    pos = std::min(pos, text.size());
    while (pos > 0 && pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) --pos;
    return pos;
}

PointerInput* InputOf() {
    UISystem* ui = UISystem::Current();
    return ui ? &ui->Input() : nullptr;
}

// Returns null after a warning when there is no service, so callers only have to give up quietly.
SystemShell* ClipboardOf() {
    Application* app = Application::Current();
    SystemShell* shell = app ? app->Services().Find<SystemShell>() : nullptr;
    if (!shell) Debug::LogWarning("InputField: the application has no clipboard (SystemShell) service");
    return shell;
}

}  // namespace

void InputField::SetText(std::string text) {
    SetTextWithoutNotify(std::move(text));
    Changed();
}

void InputField::SetTextWithoutNotify(std::string text) {
    // The whole content is replaced, so the new text is filtered as if typed into an empty field.
    // The limit is then applied in characters, which keeps the cut from splitting one; a limit of
    // zero or less means none.
    std::string kept = FilterTyped(contentType, {}, 0, text);
    if (characterLimit > 0) kept.resize(PrefixBytes(kept, static_cast<size_t>(characterLimit)));
    m_Text = std::move(kept);
    // Both ends move to the new end, since the old offsets could lie past a shorter text.
    m_Caret = m_Anchor = m_Text.size();
}

std::string InputField::SelectedText() const {
    return m_Text.substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

void InputField::SetSelection(size_t anchor, size_t caret) {
    // Callers may pass any offsets; erasing and inserting rely on both being boundaries.
    m_Anchor = SnapToBoundary(m_Text, anchor);
    m_Caret = SnapToBoundary(m_Text, caret);
    m_BlinkStart = UISystem::RealNow();
}

// Takes `to` as it is, unlike SetSelection, so it must already be a character boundary within the
// text. Restarting the blink makes the caret visible right after each move.
void InputField::MoveCaret(size_t to, bool keepAnchor) {
    m_Caret = to;
    if (!keepAnchor) m_Anchor = to;
    m_BlinkStart = UISystem::RealNow();
}

void InputField::Changed() {
    // A listener may drop the last reference to the field; holding it here keeps the event and the
    // text alive until Invoke returns.
    auto self = SharedFromThis<InputField>();
    onValueChanged.Invoke(m_Text);
}

// Leaves the notification to the caller, so a cut or a key press reports one change. False means
// nothing was selected, and the delete keys then remove a single character.
bool InputField::DeleteSelection() {
    size_t start = SelectionStart(), end = SelectionEnd();
    if (start == end) return false;
    m_Text.erase(start, end - start);
    MoveCaret(start, false);
    return true;
}

void InputField::ReplaceSelection(std::string_view typed) {
    size_t start = SelectionStart(), end = SelectionEnd();
    // The filter and the limit judge the text without the selection, so typing over part of a full
    // field works: with limit 5 and "ell" selected in "hello", "ho" remains and three characters
    // fit.
    std::string rest = m_Text;
    rest.erase(start, end - start);
    std::string kept = FilterTyped(contentType, rest, start, typed);
    if (characterLimit > 0) {
        size_t used = CountCharacters(rest);
        // The minimum keeps the unsigned subtraction from wrapping when the text is already longer
        // than the limit; the room is then zero.
        size_t room = static_cast<size_t>(characterLimit) - std::min<size_t>(characterLimit, used);
        kept.resize(PrefixBytes(kept, room));
    }
    // Nothing accepted: the selection stays rather than being replaced by nothing.
    if (kept.empty()) return;
    rest.insert(start, kept);
    // Text and caret are both settled before the listeners run, as they may read or replace them.
    m_Text = std::move(rest);
    MoveCaret(start + kept.size(), false);
    Changed();
}

bool InputField::Copy() {
    // Refusing passwords here covers the shortcut, the menu and Cut, which goes through this
    // method.
    if (contentType == ContentType::Password || SelectionStart() == SelectionEnd()) return false;
    SystemShell* shell = ClipboardOf();
    if (!shell) return false;
    shell->SetClipboardText(SelectedText());
    return true;
}

bool InputField::Cut() {
    // Copying first leaves the text untouched when the copy is refused, and a successful copy
    // guarantees a selection to delete.
    if (!Copy()) return false;
    DeleteSelection();
    Changed();
    return true;
}

bool InputField::Paste() {
    SystemShell* shell = ClipboardOf();
    if (!shell) return false;
    std::string before = m_Text;
    ReplaceSelection(shell->GetClipboardText());
    // The filter or the limit may reject everything, so success is judged by the text itself;
    // pasting what was already selected counts as no change.
    return m_Text != before;
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    if (auto* events = EventSystem::Current(); events && events->CurrentSelectedGameObject() != &GetGameObject()) {
        events->SetSelectedGameObject(&GetGameObject());  // the other field ends its edit first
    }
    // Returns at once if the selection change already focused the field through OnSelect. It does
    // the work when the field is selected but not editing, or when there is no event system.
    Focus();
}

void InputField::DeactivateInputField() {
    if (!m_Focused) return;
    if (auto* events = EventSystem::Current(); events && events->CurrentSelectedGameObject() == &GetGameObject()) {
        events->SetSelectedGameObject(nullptr);  // deselecting ends the edit, unless disabled
    }
    // Does nothing if OnDeselect has already ended the edit.
    EndEdit();
}

void InputField::Focus() {
    if (m_Focused || !IsInteractable()) return;
    m_Focused = true;
    // The caret starts at the end; a click or a long press then moves it to the pressed spot.
    MoveCaret(m_Text.size(), false);
    if (auto* input = InputOf()) {
        // The rectangle goes first, so the candidate window opens next to the field
        // rather than at the system's default place and then jumps.
        PlaceCandidateWindow(*input);
        input->StartTextInput();
    }
}

void InputField::EndEdit() {
    if (!m_Focused) return;
    // Cleared before any listener runs, so a listener that deactivates the field again returns
    // early instead of ending the same edit twice.
    m_Focused = false;
    HideEditMenu();
    m_Anchor = m_Caret;
    if (auto* input = InputOf()) input->StopTextInput();
    auto self = SharedFromThis<InputField>();
    std::string finished = FinishedValue(contentType, m_Text);
    // When finishing rewrites the text, onValueChanged comes first and onEndEdit then carries the
    // finished value.
    if (finished != m_Text) {
        m_Text = std::move(finished);
        m_Caret = m_Anchor = m_Text.size();
        Changed();
    }
    onEndEdit.Invoke(m_Text);
}

void InputField::PlaceCandidateWindow(PointerInput& input) {
    if (auto* rect = dynamic_cast<RectTransform*>(&GetGameObject().GetTransform())) {
        input.SetTextInputRect(rect->ScreenRect());
    }
}

void InputField::OnPointerDown(PointerEventData& event) {
    // Pressing shows the press but does not focus: the press may become a scroll of the
    // form around the field, and the keyboard must not open for that. The click focuses,
    // or a press held still (a drag that scrolls ends the press) opens the edit menu.
    if (!IsInteractable()) return;
    m_Pressed = true;
    m_PressStart = UISystem::RealNow();
    // Kept for Update, which puts the caret here if the press turns into a long one.
    m_PressPosition = event.position;
    m_LongPressed = false;
    ApplyTint();
}

void InputField::OnPointerClick(PointerEventData& event) {
    if (!IsInteractable()) return;
    if (m_LongPressed) {
        m_LongPressed = false;  // the release of a long press is no tap
        return;
    }
    HideEditMenu();
    // Read before activating: the click that gives focus only places the caret, even when it
    // counts as a double, and selecting everything needs a field already being edited.
    bool wasFocused = m_Focused;
    ActivateInputField();
    if (!m_Focused) return;
    if (wasFocused && event.clickCount >= 2) {
        SelectAll();
        return;
    }
    PointerInput* input = InputOf();
    if (input && !input->Composition().empty()) return;  // the IME owns the caret meanwhile
    // Without a label, or before the first LateUpdate has measured one, there is no offset and the
    // caret stays at the end or where it was.
    if (auto at = TextOffsetAt(event.position)) MoveCaret(*at, false);
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    Focus();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    EndEdit();
}

void InputField::OnDisable() {
    // A field disabled in the middle of an edit still stops text input and reports the end of the
    // edit.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnDestroy() {
    // Releases whatever the listeners captured, which may include references back to this field.
    onValueChanged.Clear();
    onEndEdit.Clear();
}

void InputField::Start() {
    auto text = textComponent.lock();
    if (!text || !m_CaretGraphic.expired()) return;
    // The caret is a child stretched over the label, so offsets measured from the label's left
    // edge hold in its own rectangle too. The check above keeps a second caret from being added.
    auto caretObject = GameObject::Create("Caret", text->GetGameObject());
    auto& rect = *caretObject->AddComponent<RectTransform>();
    rect.StretchToParent();
    auto caret = caretObject->AddComponent<InputCaret>();
    caret->field = SharedFromThis<InputField>();
    caret->raycastTarget = false;
    caret->color = text->color;
    m_CaretGraphic = caret;
}

void InputField::Update() {
    // m_LongPressed lets this fire once per press and tells the click that follows to do nothing.
    if (m_Pressed && !m_LongPressed && UISystem::RealNow() - m_PressStart >= longPressSeconds) {
        m_LongPressed = true;
        bool wasFocused = m_Focused;
        ActivateInputField();
        // A field already in edit keeps its selection, so the menu can offer to copy or cut it.
        if (m_Focused && !wasFocused) {
            if (auto at = TextOffsetAt(m_PressPosition)) MoveCaret(*at, false);
        }
        if (m_Focused) ShowEditMenu();
    }
    if (!m_Focused) return;
    // Catches a field that stopped being interactable during its edit.
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    PointerInput* input = InputOf();
    if (!input) return;
    // Typing or a key can change the text or the selection that the menu's choices were based on.
    if (!input->TypedText().empty() || !input->EditKeys().empty()) HideEditMenu();
    // The frame's text goes in ahead of its keys, so an Enter arriving with it ends the edit with
    // that text included.
    if (!input->TypedText().empty()) ReplaceSelection(input->TypedText());
    auto keys = input->EditKeys();  // a listener may type into the input
    for (EditKey key : keys) {
        if (!m_Focused) return;  // a listener ended the edit
        ApplyKey(key);
    }
}

void InputField::ApplyKey(EditKey key) {
    switch (key) {
        case EditKey::Backspace:
            // A selection is removed as a whole. Without one, Backspace at the start and Delete at
            // the end return early, so no change is reported.
            if (!DeleteSelection()) {
                if (m_Caret == 0) return;
                size_t from = PreviousBoundary(m_Text, m_Caret);
                m_Text.erase(from, m_Caret - from);
                MoveCaret(from, false);
            }
            Changed();
            return;
        case EditKey::Delete:
            if (!DeleteSelection()) {
                if (m_Caret >= m_Text.size()) return;
                m_Text.erase(m_Caret, NextBoundary(m_Text, m_Caret) - m_Caret);
                // The offset stays the same; the call restarts the blink.
                MoveCaret(m_Caret, false);
            }
            Changed();
            return;
        case EditKey::Left:
            // With a selection, Left and Right go to its edge rather than one character on: for 2
            // to 5, Left gives 2 and Right gives 5.
            MoveCaret(m_Anchor != m_Caret ? SelectionStart() : PreviousBoundary(m_Text, m_Caret), false);
            return;
        case EditKey::Right:
            MoveCaret(m_Anchor != m_Caret ? SelectionEnd() : NextBoundary(m_Text, m_Caret), false);
            return;
        case EditKey::Home:
            MoveCaret(0, false);
            return;
        case EditKey::End:
            MoveCaret(m_Text.size(), false);
            return;
        case EditKey::SelectLeft:
            // Keeping the anchor makes the selection grow or shrink from where it began.
            MoveCaret(PreviousBoundary(m_Text, m_Caret), true);
            return;
        case EditKey::SelectRight:
            MoveCaret(NextBoundary(m_Text, m_Caret), true);
            return;
        case EditKey::SelectHome:
            MoveCaret(0, true);
            return;
        case EditKey::SelectEnd:
            MoveCaret(m_Text.size(), true);
            return;
        case EditKey::SelectAll:
            SelectAll();
            return;
        case EditKey::Copy:
            Copy();
            return;
        case EditKey::Cut:
            Cut();
            return;
        case EditKey::Paste:
            Paste();
            return;
        case EditKey::Enter:
        case EditKey::Escape:
            DeactivateInputField();
            return;
    }
}

void InputField::ShowEditMenu() {
    // Selecting all calls this again from the open menu, so the old menu goes first and the new
    // one offers what now applies.
    HideEditMenu();
    // A weak pointer keeps the menu's actions from holding the field alive, and an action run
    // after the field is gone does nothing.
    std::weak_ptr<InputField> weak = SharedFromThis<InputField>();
    // Each action runs from an item of the menu it replaces or hides: the item holds itself.
    auto act = [weak](auto fn) {
        return [weak, fn] {
            if (auto field = weak.lock()) fn(*field);
        };
    };
    std::vector<InputEditAction> actions;
    bool selected = SelectionStart() != SelectionEnd();
    bool secret = contentType == ContentType::Password;
    // Offered until everything is selected, when it would change nothing.
    if (!m_Text.empty() && (SelectionStart() != 0 || SelectionEnd() != m_Text.size())) {
        actions.push_back({"全选", act([](InputField& f) {
                               f.SelectAll();
                               f.ShowEditMenu();
                           })});
    }
    if (selected && !secret) {
        actions.push_back({"复制", act([](InputField& f) {
                               f.Copy();
                               f.HideEditMenu();
                           })});
        actions.push_back({"剪切", act([](InputField& f) {
                               f.Cut();
                               f.HideEditMenu();
                           })});
    }
    Application* app = Application::Current();
    // Looked up directly because ClipboardOf would log a warning at each opening without a
    // clipboard; here paste is just left out.
    SystemShell* shell = app ? app->Services().Find<SystemShell>() : nullptr;
    if (shell && !shell->GetClipboardText().empty()) {
        actions.push_back({"粘贴", act([](InputField& f) {
                               f.Paste();
                               f.HideEditMenu();
                           })});
    }
    // An empty field with an empty clipboard has nothing to offer.
    if (actions.empty()) return;
    m_Menu = BuildInputEditMenu(GetGameObject(), actions, editMenuSprite);
}

void InputField::HideEditMenu() {
    if (auto menu = m_Menu.lock()) Destroy(menu.get());
    m_Menu.reset();
}

bool InputField::IsEditMenuShown() const {
    auto menu = m_Menu.lock();
    // An object can be marked destroyed while a shared pointer still holds it, so a live pointer
    // alone does not prove the menu is shown.
    return menu && !menu->IsDestroyed();
}

std::string InputField::DisplayText() const {
    if (contentType == ContentType::Password) {
        // The composition is never shown: it is the password being typed, in the clear.
        return std::string(CountCharacters(m_Text), '*');
    }
    std::string shown = m_Text;
    if (m_Focused) {
        // Text still being composed is spliced in at the caret for display only; m_Text does not
        // take it in here.
        if (PointerInput* input = InputOf(); input && !input->Composition().empty()) {
            shown.insert(m_Caret, input->Composition());
        }
    }
    return shown;
}

// Maps an offset in m_Text to one in DisplayText. A password shows one byte per character, so its
// offset is a character count. Otherwise, offsets from the caret on move past the composition: in
// "abcd" with the caret at 2 and three composed bytes, 1 stays 1 and 2 becomes 5, which draws the
// caret after the composition.
size_t InputField::ShownOffset(size_t textOffset) const {
    if (contentType == ContentType::Password) return CountCharacters(std::string_view(m_Text).substr(0, textOffset));
    PointerInput* input = m_Focused ? InputOf() : nullptr;
    size_t composing = input ? input->Composition().size() : 0;
    return textOffset >= m_Caret ? textOffset + composing : textOffset;
}

// Gives the first edge at or after `byte`, or the last edge when it lies beyond the text. The
// edges must be sorted by byte and not empty, or the size minus one would wrap.
size_t InputField::EdgeIndex(size_t byte) const {
    auto it = std::lower_bound(m_Edges.begin(), m_Edges.end(), byte,
                               [](const Edge& edge, size_t b) { return edge.byte < b; });
    return it == m_Edges.end() ? m_Edges.size() - 1 : static_cast<size_t>(it - m_Edges.begin());
}

void InputField::UpdateView(Text& label, const std::string& shown) {
    // The edges change with the text, the font and the scale the label is drawn at.
    Canvas* canvas = label.GetCanvas();
    Canvas* root = canvas ? canvas->RootCanvas() : nullptr;
    MeasureKey key{shown, label.fontSize, static_cast<int>(label.fontStyle), root ? root->ScaleFactor() : 1};
    // Frames in which nothing in the key changed reuse the edges already measured.
    if (!(key == m_Measured)) {
        // Measured a character at a time: the layout adds advances, so the edges are exact.
        m_Measured = std::move(key);
        // The first edge is the start of the text, so the list is never empty from here on. Two
        // characters 10 and 12 wide give edges at 0, 10 and 22.
        m_Edges.assign(1, Edge{0, 0});
        float x = 0;
        size_t pos = 0;
        while (pos < shown.size()) {
            size_t begin = pos;
            DecodeUtf8(shown, pos);
            x += label.WidthOf(std::string_view(shown).substr(begin, pos - begin));
            m_Edges.push_back(Edge{pos, x});
        }
    }
    auto xAt = [&](size_t index) { return m_Edges[index].x; };
    float room = std::max(0.0f, label.GetRectTransform().Rect().w);
    size_t last = m_Edges.size() - 1;
    size_t caret = EdgeIndex(ShownOffset(m_Caret));
    // Unfocused text is shown from its beginning. The last window start is kept in bytes and
    // looked up again, as the edges may have been rebuilt since.
    size_t start = m_Focused ? EdgeIndex(m_DrawStart) : 0;
    if (m_Focused) {
        // The window slides just far enough to keep the caret inside it; after a deletion
        // at the end it slides back while the tail still fits.
        if (caret < start) start = caret;
        while (start < caret && xAt(caret) - xAt(start) > room) ++start;
        while (start > 0 && xAt(last) - xAt(start - 1) <= room) --start;
    }
    // Takes as many whole characters as fit: with characters 10 wide and room for 35, a start at
    // edge 2 ends at edge 5. The small slack keeps rounding in the summed widths from dropping a
    // character that just fits.
    size_t end = start;
    while (end < last && xAt(end + 1) - xAt(start) <= room + 0.01f) ++end;
    m_DrawStart = m_Edges[start].byte;
    m_DrawEnd = m_Edges[end].byte;

    float windowWidth = xAt(end) - xAt(start);
    // The alignments count in rows of three, so the remainder is the column. With room 100 and a
    // window 60 wide, centring shifts by 20 and right alignment by 40.
    int column = static_cast<int>(label.alignment) % 3;
    m_AlignOffset = column == 1 ? (room - windowWidth) / 2 : column == 2 ? room - windowWidth : 0;
    m_CaretX = m_AlignOffset + xAt(std::clamp(caret, start, end)) - xAt(start);
    // Clamped to the window, so a selection running past either end is drawn only over the visible
    // text.
    size_t from = std::clamp(EdgeIndex(ShownOffset(SelectionStart())), start, end);
    size_t to = std::clamp(EdgeIndex(ShownOffset(SelectionEnd())), start, end);
    m_SelectionX0 = m_AlignOffset + xAt(from) - xAt(start);
    m_SelectionX1 = m_AlignOffset + xAt(to) - xAt(start);
}

std::optional<std::pair<float, float>> InputField::SelectionOffsets() const {
    if (SelectionStart() == SelectionEnd()) return std::nullopt;
    return std::make_pair(m_SelectionX0, m_SelectionX1);
}

std::optional<size_t> InputField::TextOffsetAt(Vec2 screen) {
    auto label = textComponent.lock();
    if (!label || m_Edges.empty()) return std::nullopt;
    RectTransform& rect = label->GetRectTransform();
    Vec2 local;
    if (!rect.ScreenPointToLocalPoint(screen, local)) return std::nullopt;
    size_t start = EdgeIndex(m_DrawStart);
    // Undoes the drawing offsets: with no alignment shift and a window starting at x 50, a tap 30
    // from the label's left edge looks for 80.
    float target = local.x - rect.Rect().x - m_AlignOffset + m_Edges[start].x;
    size_t best = 0;
    for (size_t i = 1; i < m_Edges.size(); ++i) {
        // The nearest edge wins, so a tap on the right half of a character lands after it; a tie
        // keeps the earlier edge.
        if (std::fabs(m_Edges[i].x - target) < std::fabs(m_Edges[best].x - target)) best = i;
    }
    size_t shownByte = m_Edges[best].byte;
    if (contentType == ContentType::Password) return PrefixBytes(m_Text, shownByte);  // one '*' a character
    // The edges describe the text as last shown, which may be longer than m_Text, so the offset is
    // kept in range.
    return std::min(shownByte, m_Text.size());
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    // The field may move while it is edited (a tween, a layout, a resized window): the
    // candidate window follows it. Unchanged rectangles do not reach the platform.
    if (m_Focused) {
        if (PointerInput* input = InputOf()) PlaceCandidateWindow(*input);
    }
    std::string shown = DisplayText();
    // Judged by the shown text, so a composition in an empty field already hides the hint.
    if (auto hint = placeholder.lock()) hint->SetEnabled(shown.empty());
    auto text = textComponent.lock();
    if (!text) return;
    text->supportRichText = false;                            // typed '<' stays a character
    text->horizontalOverflow = HorizontalWrapMode::Overflow;  // one line, scrolled below
    UpdateView(*text, shown);
    std::string window = shown.substr(m_DrawStart, m_DrawEnd - m_DrawStart);
    // The comparison avoids setting the label's text on frames where the window did not change.
    if (text->GetText() != window) text->SetText(std::move(window));
}

void InputCaret::OnPopulateMesh(UIMesh& mesh, const RectF& rect) {
    auto owner = field.lock();
    if (!owner || !owner->IsFocused()) return;
    auto text = owner->textComponent.lock();
    if (!text) return;
    float height = static_cast<float>(text->fontSize) * 1.2f;
    // Here y grows upward: the top row hangs from the upper edge, the middle row is centred and
    // the bottom row sits on the lower edge. At font size 30 the bar is 36 high, so centred in a
    // rectangle of height 60 it starts 12 above the bottom.
    float y = rect.YMax() - height;
    int row = static_cast<int>(text->alignment) / 3;
    if (row == 1) y = rect.y + (rect.h - height) / 2;
    if (row == 2) y = rect.y;
    // A selection is drawn in place of the caret and does not blink.
    if (auto selection = owner->SelectionOffsets()) {
        float x0 = rect.x + selection->first, x1 = rect.x + selection->second;
        mesh.AddRect(RectF{x0, y, x1 - x0, height}, RectF{0, 0, 1, 1}, owner->selectionColor);
        return;
    }
    double since = UISystem::RealNow() - owner->BlinkStart();
    // Each cycle shows the caret in its first half: at rate 2 it is visible for 0.25 seconds, then
    // hidden for 0.25. A rate of zero or less keeps it steady.
    if (owner->caretBlinkRate > 0 && std::fmod(since * owner->caretBlinkRate, 1.0) >= 0.5) return;
    mesh.AddRect(RectF{rect.x + owner->CaretOffset(), y, 2, height}, RectF{0, 0, 1, 1}, color);
}

}  // namespace engine
