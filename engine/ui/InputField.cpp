#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/PointerInput.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/EventSystem.h"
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

PointerInput* InputOf() {
    UISystem* ui = UISystem::Current();
    return ui ? &ui->Input() : nullptr;
}

}  // namespace

std::string InputField::Filter(std::string_view typed) const {
    std::string kept;
    size_t pos = 0;
    while (pos < typed.size()) {
        size_t begin = pos;
        char32_t c = DecodeUtf8(typed, pos);
        bool ok = c >= 0x20 && c != 0x7F;  // no control characters on one line
        switch (contentType) {
            case ContentType::IntegerNumber:
                ok = (c >= '0' && c <= '9') || (c == '-' && m_Caret == 0 && kept.empty());
                break;
            case ContentType::DecimalNumber:
                ok = (c >= '0' && c <= '9') || c == '.' || (c == '-' && m_Caret == 0 && kept.empty());
                break;
            case ContentType::Alphanumeric:
                ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
                break;
            default:
                break;
        }
        if (ok) kept.append(typed.substr(begin, pos - begin));
    }
    return kept;
}

void InputField::Insert(std::string_view typed) {
    std::string kept = Filter(typed);
    if (characterLimit > 0) {
        size_t room = static_cast<size_t>(characterLimit) - std::min<size_t>(characterLimit, CountCharacters(m_Text));
        size_t pos = 0, taken = 0;
        while (pos < kept.size() && taken < room) {
            DecodeUtf8(kept, pos);
            ++taken;
        }
        kept.resize(pos);
    }
    if (kept.empty()) return;
    m_Text.insert(m_Caret, kept);
    m_Caret += kept.size();
    Changed(true);
}

void InputField::SetText(std::string text) {
    SetTextWithoutNotify(std::move(text));
    Changed(true);
}

void InputField::SetTextWithoutNotify(std::string text) {
    m_Text.clear();
    m_Caret = 0;
    std::string kept = Filter(text);
    if (characterLimit > 0) {
        size_t pos = 0, taken = 0;
        while (pos < kept.size() && taken < static_cast<size_t>(characterLimit)) {
            DecodeUtf8(kept, pos);
            ++taken;
        }
        kept.resize(pos);
    }
    m_Text = std::move(kept);
    m_Caret = m_Text.size();
}

void InputField::Changed(bool notify) {
    if (!notify) return;
    auto self = SharedFromThis<InputField>();
    onValueChanged.Invoke(m_Text);
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    if (!m_Focused) {
        m_Focused = true;
        m_FocusTime = UISystem::RealNow();
        m_Caret = m_Text.size();
        if (auto* input = InputOf()) {
            // The rectangle goes first, so the candidate window opens next to the field
            // rather than at the system's default place and then jumps.
            PlaceCandidateWindow(*input);
            input->StartTextInput();
        }
    }
}

void InputField::PlaceCandidateWindow(PointerInput& input) {
    if (auto* rect = dynamic_cast<RectTransform*>(&GetGameObject().GetTransform())) {
        input.SetTextInputRect(rect->ScreenRect());
    }
}

void InputField::DeactivateInputField() {
    if (!m_Focused) return;
    m_Focused = false;
    if (auto* input = InputOf()) input->StopTextInput();
    auto self = SharedFromThis<InputField>();
    onEndEdit.Invoke(m_Text);
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}
void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}
void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnDestroy() {
    onValueChanged.Clear();
    onEndEdit.Clear();
}

void InputField::Start() {
    auto text = textComponent.lock();
    if (!text || !m_CaretGraphic.expired()) return;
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
    if (!m_Focused) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    PointerInput* input = InputOf();
    if (!input) return;
    if (!input->TypedText().empty()) Insert(input->TypedText());
    for (EditKey key : input->EditKeys()) {
        switch (key) {
            case EditKey::Backspace:
                if (m_Caret > 0) {
                    size_t from = PreviousBoundary(m_Text, m_Caret);
                    m_Text.erase(from, m_Caret - from);
                    m_Caret = from;
                    Changed(true);
                }
                break;
            case EditKey::Delete:
                if (m_Caret < m_Text.size()) {
                    m_Text.erase(m_Caret, NextBoundary(m_Text, m_Caret) - m_Caret);
                    Changed(true);
                }
                break;
            case EditKey::Left:
                m_Caret = PreviousBoundary(m_Text, m_Caret);
                break;
            case EditKey::Right:
                m_Caret = NextBoundary(m_Text, m_Caret);
                break;
            case EditKey::Home:
                m_Caret = 0;
                break;
            case EditKey::End:
                m_Caret = m_Text.size();
                break;
            case EditKey::Enter:
            case EditKey::Escape:
                if (auto* events = EventSystem::Current();
                    events && events->CurrentSelectedGameObject() == &GetGameObject()) {
                    events->SetSelectedGameObject(nullptr);  // deselecting ends the edit
                } else {
                    DeactivateInputField();
                }
                return;
        }
    }
}

std::string InputField::DisplayText() const {
    std::string shown;
    if (contentType == ContentType::Password) {
        shown.assign(CountCharacters(m_Text), '*');
    } else {
        shown = m_Text;
    }
    if (m_Focused) {
        if (PointerInput* input = InputOf(); input && !input->Composition().empty()) {
            size_t at = contentType == ContentType::Password ? CountCharacters(m_Text.substr(0, m_Caret)) : m_Caret;
            shown.insert(at, input->Composition());
        }
    }
    return shown;
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    // The field may move while it is edited (a tween, a layout, a resized window): the
    // candidate window follows it. Unchanged rectangles do not reach the platform.
    if (m_Focused) {
        if (PointerInput* input = InputOf()) PlaceCandidateWindow(*input);
    }
    std::string shown = DisplayText();
    if (auto text = textComponent.lock()) {
        text->supportRichText = false;  // typed '<' stays a character
        if (text->GetText() != shown) text->SetText(shown);
    }
    if (auto hint = placeholder.lock()) hint->SetEnabled(shown.empty());
}

void InputCaret::OnPopulateMesh(UIMesh& mesh, const RectF& rect) {
    auto owner = field.lock();
    if (!owner || !owner->IsFocused()) return;
    Application* app = Application::Current();
    double now = app ? app->RealtimeSinceStartup() : 0;
    if (owner->caretBlinkRate > 0 && std::fmod(now * owner->caretBlinkRate, 1.0) >= 0.5) return;
    auto text = owner->textComponent.lock();
    if (!text) return;
    size_t caretBytes = owner->CaretPosition();
    if (owner->contentType == InputField::ContentType::Password) {
        caretBytes = 0;
        size_t pos = 0;
        while (pos < owner->CaretPosition()) {
            DecodeUtf8(owner->GetText(), pos);
            ++caretBytes;  // one '*' per character
        }
    }
    float x = rect.x + text->WidthOfPrefix(caretBytes);
    float height = static_cast<float>(text->fontSize) * 1.2f;
    float y = rect.YMax() - height;
    int row = static_cast<int>(text->alignment) / 3;
    if (row == 1) y = rect.y + (rect.h - height) / 2;
    if (row == 2) y = rect.y;
    mesh.AddRect(RectF{x, y, 2, height}, RectF{0, 0, 1, 1}, color);
}

}  // namespace engine
