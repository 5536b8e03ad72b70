// A one-line text entry. A tap (a press released without a drag, so a press that scrolls
// the form around it does not count) focuses it, places the caret where it landed and makes
// it the event system's selection, so only one field is focused at a time and a tap
// anywhere else ends the edit; focusing it from code does the same. Typed text (SDL's text
// input with IME composition, so Chinese can be typed) goes in at the caret, replacing the
// selection, filtered by the content type and cut at the character limit (counted in
// characters, not bytes). The label shows the text and the composition in progress (never
// for passwords), scrolled sideways so the caret stays inside it; the placeholder shows
// while both are empty; a caret blinks, or the selection is highlighted, while focused; the
// IME's candidate window is kept next to the field. Shift with the arrows selects, Ctrl+A/C/
// X/V select all, copy, cut and paste through the application's SystemShell clipboard, and
// a double tap selects all; a long press opens an edit menu (InputEditMenu) above the field.
// Enter, Escape or losing the selection ends the edit.
// Main thread only.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/MulticastCallback.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputFilter.h"
#include "engine/ui/Selectable.h"

namespace engine {

class PointerInput;
struct Sprite;
class Text;
enum class EditKey;

class InputField : public Selectable, public IPointerClickHandler {
public:
    using ContentType = InputContentType;

    std::weak_ptr<Text> textComponent;
    std::weak_ptr<Graphic> placeholder;
    int characterLimit = 0;  // 0: no limit
    ContentType contentType = ContentType::Standard;
    float caretBlinkRate = 2;  // blinks per second
    Color selectionColor{0.66f, 0.81f, 1.0f, 0.75f};
    float longPressSeconds = 0.5f;           // real time a still press takes to open the edit menu
    std::shared_ptr<Sprite> editMenuSprite;  // the menu's nine-sliced background; flat without
    MulticastCallback<const std::string&> onValueChanged;
    MulticastCallback<const std::string&> onEndEdit;

    const std::string& GetText() const { return m_Text; }
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    bool IsFocused() const { return m_Focused; }
    // Focuses the field and makes it the event system's selection, which ends any other
    // field's edit.
    void ActivateInputField();
    void DeactivateInputField();

    // The caret and the selection as byte offsets into the text; the selection is
    // [SelectionStart, SelectionEnd), empty when they are equal.
    size_t CaretPosition() const { return m_Caret; }
    size_t SelectionStart() const { return std::min(m_Anchor, m_Caret); }
    size_t SelectionEnd() const { return std::max(m_Anchor, m_Caret); }
    std::string SelectedText() const;
    // Offsets are snapped back to a character boundary.
    void SetCaretPosition(size_t bytes) { SetSelection(bytes, bytes); }
    void SetSelection(size_t anchor, size_t caret);
    void SelectAll() { SetSelection(0, m_Text.size()); }
    // The clipboard of the application's SystemShell service. Copy and cut refuse in a
    // password field. False when nothing was done (no service, nothing selected, nothing
    // accepted).
    bool Copy();
    bool Cut();
    bool Paste();

    // What the field shows now in full (the text, masked for passwords, with the
    // composition); the label holds the part of it that fits.
    std::string DisplayText() const;
    // Where the caret was last drawn, in canvas units from the label's left edge.
    float CaretOffset() const { return m_CaretX; }
    // Where the highlighted selection was last drawn, in the same units; none when empty.
    std::optional<std::pair<float, float>> SelectionOffsets() const;
    // When the caret last moved (real time): it shows solid for a moment after each move.
    double BlinkStart() const { return m_BlinkStart; }
    // The edit menu, with the actions that can act now; none when none can.
    void ShowEditMenu();
    void HideEditMenu();
    bool IsEditMenuShown() const;

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerClick(PointerEventData& event) override;
    void OnSelect() override;
    void OnDeselect() override;

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Edge {
        size_t byte = 0;  // a character boundary of the shown text
        float x = 0;      // its distance from the start of the shown text, canvas units
    };

    void Focus();
    void EndEdit();
    void ApplyKey(EditKey key);
    void ReplaceSelection(std::string_view typed);
    bool DeleteSelection();
    void MoveCaret(size_t to, bool keepAnchor);
    void Changed();
    void PlaceCandidateWindow(PointerInput& input);
    void UpdateView(Text& label, const std::string& shown);
    size_t EdgeIndex(size_t byte) const;
    size_t ShownOffset(size_t textOffset) const;
    std::optional<size_t> TextOffsetAt(Vec2 screen);

    std::string m_Text;
    size_t m_Caret = 0;
    size_t m_Anchor = 0;
    bool m_Focused = false;
    double m_BlinkStart = 0;
    double m_PressStart = 0;
    Vec2 m_PressPosition;
    bool m_LongPressed = false;  // the press in progress (or just released) opened the menu
    std::weak_ptr<GameObject> m_Menu;
    std::weak_ptr<Graphic> m_CaretGraphic;

    // The view: the shown text's character edges, the part of it in the label and where
    // the caret and selection land.
    struct MeasureKey {
        std::string shown;
        int fontSize = 0;
        int fontStyle = -1;
        float scale = 0;
        friend bool operator==(const MeasureKey&, const MeasureKey&) = default;
    };
    MeasureKey m_Measured;
    std::vector<Edge> m_Edges;
    size_t m_DrawStart = 0;
    size_t m_DrawEnd = 0;
    float m_AlignOffset = 0;
    float m_CaretX = 0;
    float m_SelectionX0 = 0;
    float m_SelectionX1 = 0;
};

// The blinking caret and the selection highlight of an input field, drawn over its label.
class InputCaret : public Graphic {
public:
    std::weak_ptr<InputField> field;
    void OnPopulateMesh(UIMesh& mesh, const RectF& rect) override;
};

}  // namespace engine
