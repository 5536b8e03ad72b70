/*
 * Drives text fields through injected pointer, key, text and composition events, as a player's
 * touches and keyboard would, and checks what each field stores, shows and reports. The fixture
 * builds fields on a canvas and provides the shell that holds the clipboard. Its helpers inject
 * one event and run one frame, so the outcome can be checked as soon as they return. Tests that
 * need several events in one frame, or a press held over many, call Inject and RunFrames
 * themselves. A frame must run after fields are made and before they are used, because the tests
 * rely on finished layout.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Services.h"
#include "engine/platform/SystemShell.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UIFixture.h"

namespace engine {
namespace {

using Kind = PointerEvent::Kind;

// Fields on a 720x1280 canvas at scale 1: a 400x80 box with a 380x60 left-aligned label.
class InputFieldTest : public test::UIFixture {
protected:
    InputFieldTest() {
        canvas = MakeCanvas("Canvas");
        // Copy, cut and paste go through this shell, and the tests read its clipboard back through
        // Find.
        app.Services().Provide(std::make_shared<SystemShell>());
    }

    // Builds the box first and hangs the label inside it, so the label moves with the field. The
    // label ignores raycasts, which leaves a tap on the text to hit the box that carries the
    // InputField.
    std::shared_ptr<InputField> MakeField(const std::string& name, GameObject& parent, Vec2 position) {
        auto box = MakeImage(name, parent, position, {400, 80});
        auto field = box->GetGameObject().AddComponent<InputField>();
        auto label = MakeRect("Text", box->GetGameObject(), {0, 0}, {380, 60})->AddComponent<Text>();
        label->raycastTarget = false;
        label->fontSize = 32;
        label->alignment = TextAnchor::MiddleLeft;
        field->textComponent = label;
        return field;
    }

    // The locked pointer is gone when this returns, so the reference holds only as long as the
    // scene keeps the label alive. The field must have a textComponent, as those from MakeField
    // do.
    static Text& Label(InputField& field) { return *field.textComponent.lock(); }

    void Type(const std::string& text) {
        Input().Inject(PointerEvent::Typed(Kind::Text, text));
        app.RunFrames(1);
    }
    // Stands for the text an IME is still composing. Each call gives the whole composition, not an
    // addition to it, and an empty string ends it.
    void Compose(const std::string& text) {
        Input().Inject(PointerEvent::Typed(Kind::Composition, text));
        app.RunFrames(1);
    }
    void Press(EditKey key) {
        Input().Inject(PointerEvent::Key(key));
        app.RunFrames(1);
    }
    // Waits out the double-tap interval, so the next tap is a single one.
    void Pause() { app.RunFrames(30); }

    std::shared_ptr<GameObject> canvas;
};

// The canvas centre is at screen (360, 640) and canvas y grows upwards, so the phone field at y
// -200 lies around screen y 840, where the tap goes.
TEST_F(InputFieldTest, FocusFromCodeIsTheSelectionSoATapElsewhereEndsIt) {
    auto name = MakeField("Name", *canvas, {0, 200});
    auto phone = MakeField("Phone", *canvas, {0, -200});
    std::vector<std::string> ended;
    name->onEndEdit.Add([&](const std::string& text) { ended.push_back("name:" + text); });
    phone->onEndEdit.Add([&](const std::string& text) { ended.push_back("phone:" + text); });
    app.RunFrames(1);

    name->ActivateInputField();
    // Focus taken from code has to register with the event system as well, or the later tap would
    // have no selection to take away and the name field would keep its focus.
    EXPECT_EQ(ui->Events().CurrentSelectedGameObject(), &name->GetGameObject());
    Type("张三");
    Tap({360, 840});  // the phone field
    EXPECT_FALSE(name->IsFocused());
    ASSERT_TRUE(phone->IsFocused());
    Type("138");
    EXPECT_EQ(name->GetText(), "张三");
    EXPECT_EQ(phone->GetText(), "138");

    Tap({360, 40});  // the background
    EXPECT_FALSE(phone->IsFocused());
    EXPECT_FALSE(Input().TextInputActive());
    EXPECT_EQ(ui->Events().CurrentSelectedGameObject(), nullptr);
    // Comparing the whole list checks the order too, and that each field reported its end once.
    EXPECT_EQ(ended, (std::vector<std::string>{"name:张三", "phone:138"}));
}

TEST_F(InputFieldTest, ALongAddressScrollsSoTheCaretStaysInTheField) {
    auto address = MakeField("Address", *canvas, {0, 0});
    app.RunFrames(1);
    address->ActivateInputField();
    const std::string longAddress = "浙江省杭州市西湖区文三路一百二十八号七幢三单元";
    Type(longAddress);
    Text& label = Label(*address);
    float room = label.GetRectTransform().Rect().w;
    // Guards the checks below: they prove nothing if the text fits. The 23 characters at font size
    // 32 need roughly 736 units if each is about as wide as the font size, against a label 380
    // wide.
    ASSERT_GT(label.WidthOf(longAddress), room);
    // The label holds the tail that fits, ending with what was typed last.
    EXPECT_TRUE(longAddress.ends_with(label.GetText()));
    // The whole text also ends with itself, so the check above would pass without any scrolling.
    EXPECT_NE(label.GetText(), longAddress);
    EXPECT_LE(label.WidthOf(label.GetText()), room);
    // The caret stands after the last character, near the right edge. The 40 units allow for the
    // gap left where one more character of size 32 did not fit.
    EXPECT_GT(address->CaretOffset(), room - 40);
    EXPECT_LE(address->CaretOffset(), room);

    Press(EditKey::Home);
    EXPECT_TRUE(longAddress.starts_with(label.GetText()));
    EXPECT_EQ(address->CaretOffset(), 0);
    // Ending the edit shows the start of the text.
    Press(EditKey::End);
    // End has brought the tail back into view, so the start seen next comes from ending the edit
    // and is not left over from Home.
    Press(EditKey::Enter);
    EXPECT_TRUE(longAddress.starts_with(label.GetText()));
    EXPECT_EQ(address->GetText(), longAddress);
}

// A press inside a scrolling form may turn into a drag, so the field must wait for the release
// before it takes focus. The last tap is the counterpart: the same spot does focus the field when
// nothing is dragged.
TEST_F(InputFieldTest, APressThatScrollsTheFormDoesNotFocusTheField) {
    auto view = MakeImage("View", *canvas, {0, 0}, {720, 600});
    view->GetGameObject().AddComponent<RectMask2D>();
    auto content = MakeRect("Content", view->GetGameObject(), {0, 0}, {720, 1600});
    auto* contentRect = dynamic_cast<RectTransform*>(&content->GetTransform());
    // With pivot and anchors at the top edge, an anchored y of 0 means the form rests at its top,
    // which the checks below measure against.
    contentRect->SetPivot({0.5f, 1});
    contentRect->SetAnchors({0.5f, 1}, {0.5f, 1});
    auto field = MakeField("Address", *content, {0, -200});
    dynamic_cast<RectTransform&>(field->GetGameObject().GetTransform()).SetAnchors({0.5f, 1}, {0.5f, 1});
    auto scroll = view->GetGameObject().AddComponent<ScrollRect>();
    scroll->content = std::static_pointer_cast<RectTransform>(contentRect->SharedFromThis<Component>());
    scroll->horizontal = false;
    app.RunFrames(1);
    Vec2 onField = dynamic_cast<RectTransform&>(field->GetGameObject().GetTransform()).ScreenRect().Center();

    Input().Inject(PointerEvent::Mouse(Kind::MouseDown, onField));
    app.RunFrames(1);
    EXPECT_FALSE(field->IsFocused());
    // Pulled down past the top of the form: it follows, then springs back.
    for (int i = 1; i <= 4; ++i) {
        // Screen y grows downwards, so the pointer goes down 40 pixels a frame, 160 in the end,
        // well beyond a tap's wobble.
        Input().Inject(PointerEvent::Mouse(Kind::MouseMove, {onField.x, onField.y + 40.0f * i}));
        app.RunFrames(1);
    }
    // Anchored y grows upwards, so a form pulled down has a negative one. The limit of 50 for a
    // pull of 160 leaves room for the form to lag behind the pointer.
    EXPECT_LT(contentRect->AnchoredPosition().y, -50);
    Input().Inject(PointerEvent::Mouse(Kind::MouseUp, {onField.x, onField.y + 160}));
    app.RunFrames(1);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(Input().TextInputActive());

    // The form must be back at rest before the tap, since onField was measured there.
    app.RunFrames(120);
    ASSERT_NEAR(contentRect->AnchoredPosition().y, 0, 0.5f);
    Tap(onField);
    EXPECT_TRUE(field->IsFocused());
}

struct FilterCase {
    InputContentType type;
    std::vector<std::string> typed;  // one chunk a frame
    std::string kept;                // while editing
    std::string finished;            // after the edit ends
};

class InputFieldFilter : public InputFieldTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(InputFieldFilter, KeepsWhatTheContentTypeAllows) {
    const FilterCase& c = GetParam();
    auto field = MakeField("Field", *canvas, {0, 0});
    field->contentType = c.type;
    // A start value that no case expects. With an empty string, the cases that finish empty would
    // pass even if onEndEdit were not called.
    std::string ended = "(not ended)";
    field->onEndEdit.Add([&](const std::string& text) { ended = text; });
    app.RunFrames(1);
    field->ActivateInputField();
    // Each chunk is filtered against the text already there: "1-2" leaves "12", then "-3" adds
    // just the 3, as a minus sign counts only at the front.
    for (const auto& chunk : c.typed) Type(chunk);
    EXPECT_EQ(field->GetText(), c.kept);
    Press(EditKey::Enter);
    EXPECT_EQ(field->GetText(), c.finished);
    EXPECT_EQ(ended, c.finished);
}

using T = InputContentType;
// Kept and finished differ where the text is a beginning but not yet a number: "-" and "-." must
// be allowed while typing, or "-3.5" could not be entered, and are cleared when the edit ends. In
// the second e-mail case the second @, the space and the Chinese character are dropped and the x
// stays.
INSTANTIATE_TEST_SUITE_P(
    Types, InputFieldFilter,
    ::testing::Values(FilterCase{T::DecimalNumber, {"1.2.3..4"}, "1.234", "1.234"},
                      FilterCase{T::DecimalNumber, {"-", "3", ".", "5", "."}, "-3.5", "-3.5"},
                      FilterCase{T::DecimalNumber, {"-."}, "-.", ""}, FilterCase{T::IntegerNumber, {"-"}, "-", ""},
                      FilterCase{T::IntegerNumber, {"1-2", "-3"}, "123", "123"},
                      // Full-width digits from a Chinese IME are taken as digits.
                      FilterCase{T::IntegerNumber, {"１２３"}, "123", "123"},
                      FilterCase{T::DecimalNumber, {"３。５"}, "3.5", "3.5"},
                      FilterCase{T::PhoneNumber, {"+86 138-0013-8000", "+"}, "+8613800138000", "+8613800138000"},
                      FilterCase{T::PhoneNumber, {"１３８００"}, "13800", "13800"},
                      FilterCase{T::EmailAddress, {"li.ming@qq.com"}, "li.ming@qq.com", "li.ming@qq.com"},
                      FilterCase{T::EmailAddress, {"ａｂ＠ｃｄ。ｃｏｍ", "@x 张"}, "ab@cd.comx", "ab@cd.comx"},
                      FilterCase{T::Alphanumeric, {"AB-12ｃ"}, "AB12c", "AB12c"},
                      // Standard text keeps full-width punctuation and drops control characters.
                      FilterCase{T::Standard, {"你好，世界\n!"}, "你好，世界!", "你好，世界!"}));

TEST_F(InputFieldTest, APasswordFieldNeverShowsTheComposition) {
    auto field = MakeField("Password", *canvas, {0, 0});
    field->contentType = InputContentType::Password;
    app.RunFrames(1);
    field->ActivateInputField();
    Type("ab");
    Compose("mima");
    // Two stars for "ab" and none for the four letters being composed, so not even their number
    // shows.
    EXPECT_EQ(Label(*field).GetText(), "**");
    EXPECT_EQ(field->DisplayText(), "**");
    Type("密码");
    // The committed characters are stored as typed and masked one star each: four characters,
    // though the two Chinese ones take three bytes apiece in UTF-8.
    EXPECT_EQ(field->GetText(), "ab密码");
    EXPECT_EQ(Label(*field).GetText(), "****");
    // Nothing of it can be copied out either.
    field->SelectAll();
    EXPECT_FALSE(field->Copy());
    EXPECT_TRUE(app.Services().Find<SystemShell>()->CopiedTexts().empty());
}

TEST_F(InputFieldTest, BackspaceDuringCompositionDoesNotDeleteCommittedText) {
    auto field = MakeField("Name", *canvas, {0, 0});
    app.RunFrames(1);
    field->ActivateInputField();
    Type("王");
    Compose("xia");
    // The IME shortens its composition; the same key reaches the game too.
    Input().Inject(PointerEvent::Key(EditKey::Backspace));
    // The key comes before the shortened composition in the same frame, so the field must
    // recognise it as the IME's while "xia" is still being composed.
    Input().Inject(PointerEvent::Typed(Kind::Composition, "xi"));
    app.RunFrames(1);
    Input().Inject(PointerEvent::Key(EditKey::Backspace));
    Input().Inject(PointerEvent::Key(EditKey::Backspace));
    // The composition is empty by the end of this frame, yet both keys before it still belonged to
    // the IME. Deciding by the state after the frame would delete the committed character.
    Input().Inject(PointerEvent::Typed(Kind::Composition, ""));
    app.RunFrames(1);
    EXPECT_EQ(field->GetText(), "王");
    Press(EditKey::Backspace);  // no composition now: this one is the player's
    EXPECT_EQ(field->GetText(), "");
}

TEST_F(InputFieldTest, ATapPlacesTheCaretAndSelectionsCopyCutAndPaste) {
    auto field = MakeField("Code", *canvas, {0, 0});
    field->SetTextWithoutNotify("1234567890");
    app.RunFrames(1);
    Text& label = Label(*field);
    RectF labelScreen = label.GetRectTransform().ScreenRect();
    // Just right of the third digit's middle: the caret goes after it.
    float x = labelScreen.x + label.WidthOf("123") - 2;
    Tap({x, labelScreen.Center().y});
    ASSERT_TRUE(field->IsFocused());
    EXPECT_EQ(field->CaretPosition(), 3u);

    // Two steps left from caret position 3 reach position 1, which selects the second and third
    // digits.
    Press(EditKey::SelectLeft);
    Press(EditKey::SelectLeft);
    EXPECT_EQ(field->SelectedText(), "23");
    ASSERT_TRUE(field->SelectionOffsets().has_value());
    // The selection starts after the first digit, so its left offset is the width of "1", measured
    // from the label's left edge.
    EXPECT_NEAR(field->SelectionOffsets()->first, label.WidthOf("1"), 0.5f);
    Press(EditKey::Copy);
    auto* shell = app.Services().Find<SystemShell>();
    EXPECT_EQ(shell->GetClipboardText(), "23");
    Press(EditKey::End);
    Press(EditKey::Paste);
    EXPECT_EQ(field->GetText(), "123456789023");

    // Typing replaces the selection; cut takes it to the clipboard.
    Press(EditKey::SelectLeft);
    // Selects the "23" just pasted at the end, which the x then replaces.
    Press(EditKey::SelectLeft);
    Type("x");
    EXPECT_EQ(field->GetText(), "1234567890x");
    Press(EditKey::SelectAll);
    Press(EditKey::Cut);
    EXPECT_EQ(field->GetText(), "");
    EXPECT_EQ(shell->GetClipboardText(), "1234567890x");

    // A pasted address loses its line breaks; a double tap selects everything.
    shell->SetClipboardText("北京市\n朝阳区");
    field->Paste();
    EXPECT_EQ(field->GetText(), "北京市朝阳区");
    Pause();
    Vec2 centre = labelScreen.Center();
    Tap(centre);
    // The second tap falls within the double-tap interval of the first. The pause before them
    // keeps the first from pairing with anything earlier.
    Tap(centre);
    EXPECT_EQ(field->SelectedText(), "北京市朝阳区");
}

TEST_F(InputFieldTest, ALongPressOpensAnEditMenuThatKeepsTheFieldFocused) {
    auto field = MakeField("Phone", *canvas, {0, 0});
    field->SetTextWithoutNotify("13800138000");
    auto* shell = app.Services().Find<SystemShell>();
    shell->SetClipboardText("0571");
    app.RunFrames(1);
    auto menuItem = [&](const std::string& name) -> GameObject* {
        return app.Scenes().ActiveScene().Find("Canvas/Phone/EditMenu/" + name);
    };
    auto tapItem = [&](const std::string& name) {
        GameObject* item = menuItem(name);
        // A fatal assertion in a lambda leaves just the lambda: it prevents the null dereference
        // below, but the test itself goes on.
        ASSERT_NE(item, nullptr) << name;
        Tap(dynamic_cast<RectTransform&>(item->GetTransform()).ScreenRect().Center());
    };

    Input().Inject(PointerEvent::Mouse(Kind::MouseDown, {360, 640}));
    // Holds the button for 40 frames without moving, long enough to count as a long press.
    app.RunFrames(40);
    ASSERT_TRUE(field->IsFocused());
    ASSERT_TRUE(field->IsEditMenuShown());
    EXPECT_NE(menuItem("全选"), nullptr);
    EXPECT_NE(menuItem("粘贴"), nullptr);
    EXPECT_EQ(menuItem("复制"), nullptr);  // nothing selected yet
    Input().Inject(PointerEvent::Mouse(Kind::MouseUp, {360, 640}));
    app.RunFrames(1);
    EXPECT_TRUE(field->IsEditMenuShown());  // the release of a long press is no tap

    tapItem("全选");
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(field->SelectedText(), "13800138000");
    // Gives the menu a frame to offer what the new selection allows: the copy item was absent
    // while nothing was selected.
    app.RunFrames(1);
    tapItem("复制");
    EXPECT_EQ(shell->GetClipboardText(), "13800138000");
    EXPECT_FALSE(field->IsEditMenuShown());
    EXPECT_TRUE(field->IsFocused());

    // Drops the selection of the whole number. Pasting over it would put the same 11 digits back,
    // while pasting beside them gives the 22 expected below.
    Press(EditKey::Home);
    Input().Inject(PointerEvent::Mouse(Kind::MouseDown, {360, 640}));
    app.RunFrames(40);
    Input().Inject(PointerEvent::Mouse(Kind::MouseUp, {360, 640}));
    app.RunFrames(1);
    tapItem("粘贴");
    EXPECT_EQ(field->GetText(), "1380013800013800138000");
    // Typing or a tap elsewhere closes the menu.
    Input().Inject(PointerEvent::Mouse(Kind::MouseDown, {360, 640}));
    app.RunFrames(40);
    Input().Inject(PointerEvent::Mouse(Kind::MouseUp, {360, 640}));
    app.RunFrames(1);
    ASSERT_TRUE(field->IsEditMenuShown());
    // Unlike a tap on a menu item, a tap on the background ends the edit along with the menu.
    Tap({360, 40});
    EXPECT_FALSE(field->IsEditMenuShown());
    EXPECT_FALSE(field->IsFocused());
}

}  // namespace
}  // namespace engine
