// A one-line text entry: pressing it focuses it and starts text input (SDL's text input with
// IME composition, so Chinese can be typed); typed text goes in at the caret, filtered by the
// content type and cut at the character limit (counted in characters, not bytes). The label
// shows the text and the composition in progress, the placeholder shows while both are
// empty, and a caret blinks while focused; while focused the IME's candidate window is kept
// next to the field's rectangle on the screen. Enter, Escape or losing the selection ends the
// edit. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/MulticastCallback.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine {

class PointerInput;
class Text;

class InputField : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password };

    std::weak_ptr<Text> textComponent;
    std::weak_ptr<Graphic> placeholder;
    int characterLimit = 0;  // 0: no limit
    ContentType contentType = ContentType::Standard;
    float caretBlinkRate = 2;  // blinks per second
    MulticastCallback<const std::string&> onValueChanged;
    MulticastCallback<const std::string&> onEndEdit;

    const std::string& GetText() const { return m_Text; }
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    bool IsFocused() const { return m_Focused; }
    void ActivateInputField();
    void DeactivateInputField();
    // The caret as a byte offset into the text.
    size_t CaretPosition() const { return m_Caret; }

    // What the label shows now (text, masked for passwords, with the composition).
    std::string DisplayText() const;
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
    std::string Filter(std::string_view typed) const;
    void Insert(std::string_view typed);
    void Changed(bool notify);
    void PlaceCandidateWindow(PointerInput& input);

    std::string m_Text;
    size_t m_Caret = 0;
    bool m_Focused = false;
    double m_FocusTime = 0;
    std::weak_ptr<Graphic> m_CaretGraphic;
};

// The blinking caret of an input field, drawn over its label.
class InputCaret : public Graphic {
public:
    std::weak_ptr<InputField> field;
    void OnPopulateMesh(UIMesh& mesh, const RectF& rect) override;
};

}  // namespace engine
