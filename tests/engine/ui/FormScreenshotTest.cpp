/*
 * Builds an address form and a tab bar like the shop's, works them with taps, typing and a long
 * press, and compares the screen with stored pictures. Label, Panel and Row assemble the pages,
 * and Screen turns the design positions used to build them into the pixels to tap. ExpectScreen
 * saves what was drawn last, so a test has to run its frames first. The tests also check focus,
 * shown text and toggle states, which tells a wrong state from a wrong picture.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Services.h"
#include "engine/platform/SystemShell.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UIFixture.h"
#include "tests/support/ScreenshotCompare.h"

namespace engine {
namespace {

const std::string kFormFixtures = UI_FIXTURES;
const Color kMeadow = *Color::Parse("#A8DB6A");
const Color kWheat = *Color::Parse("#F5DFB5");
const Color kBark = *Color::Parse("#5A3A1A");
const Color kSoftBrown = *Color::Parse("#8A6A4A");
const Color kSunOrange = *Color::Parse("#FF9A1F");
const Color kWhite{1, 1, 1, 1};

// Pages as the shop builds them, on a 540x960 screen (three quarters of the design size),
// driven by real taps and typing.
class FormScreenshot : public test::UIFixture {
protected:
    FormScreenshot() : UIFixture(540, 960) {
        // The long-press test reaches the clipboard through this service, so it is provided before
        // any page is built.
        app.Services().Provide(std::make_shared<SystemShell>());
        canvas = MakeCanvas("Canvas");
        auto background = MakeImage("Background", *canvas, {0, 0}, {0, 0}, kMeadow);
        // The image is created with no size; stretching it to the canvas is what makes it cover
        // the screen.
        dynamic_cast<RectTransform*>(&background->GetTransform())->StretchToParent();
        // One sprite is shared by all panels and field boxes, so its border is set once here. The
        // 16-pixel edges keep their shape when the picture is sliced to different sizes.
        panelSprite = Sprite::FromTexture(ui->GetRenderer().LoadTexture(kFormFixtures + "/panel.png"), "panel");
        panelSprite->border = SpriteBorder{16, 16, 16, 16};
    }

    std::shared_ptr<Image> Panel(const std::string& name, GameObject& parent, Vec2 position, Vec2 size) {
        auto panel = MakeImage(name, parent, position, size);
        panel->sprite = panelSprite;
        panel->type = Image::Type::Sliced;
        return panel;
    }

    static std::shared_ptr<Text> Label(const std::string& name, GameObject& parent, Vec2 position, Vec2 size,
                                       const std::string& text, int fontSize, Color color,
                                       TextAnchor alignment = TextAnchor::MiddleLeft) {
        auto label = MakeRect(name, parent, position, size)->AddComponent<Text>();
        label->SetText(text);
        label->fontSize = fontSize;
        label->color = color;
        label->alignment = alignment;
        // Texts lie over fields, tabs and buttons, and must not take the taps meant for those.
        label->raycastTarget = false;
        return label;
    }

    // A form row: its name on the left, a field on the right.
    std::shared_ptr<InputField> Row(GameObject& form, float y, const std::string& name, const std::string& text,
                                    const std::string& hint, InputContentType type) {
        // The name serves three times: as the visible caption, as the box's object name, by which
        // a test finds the row in the scene, and with "Name" added as the caption's object name.
        Label(name + "Name", form, {-200, y}, {160, 80}, name, 30, kSoftBrown);
        auto box = Panel(name, form, {90, y}, {420, 80});
        auto field = box->GetGameObject().AddComponent<InputField>();
        field->contentType = type;
        auto label = Label("Text", box->GetGameObject(), {0, 0}, {380, 60}, "", 30, kBark);
        field->textComponent = label;
        field->placeholder = Label("Placeholder", box->GetGameObject(), {0, 0}, {380, 60}, hint, 30, kSoftBrown);
        // The text is set after both components are connected, and without telling listeners,
        // since this is a starting value and not an edit.
        field->SetTextWithoutNotify(text);
        return field;
    }

    void ExpectScreen(const std::string& reference) {
        test::ExpectMatchesReference(kFormFixtures + "/" + reference,
                                     [&](const std::string& path) { ui->GetRenderer().SaveScreenshot(path); });
    }

    // A canvas point (the design's units from the centre) on this screen, y down.
    Vec2 Screen(Vec2 design) const {
        Vec2 size = ui->ScreenSize();
        // The scale is 540 / 720 = 0.75 here, so the design point {90, -30} becomes {337.5,
        // 502.5}. Using the width alone is enough because 540x960 has the same proportions as the
        // design.
        float scale = size.x / 720;
        return {size.x / 2 + design.x * scale, size.y / 2 - design.y * scale};
    }

    // The shop's address form with its six fields; returns the detailed-address field.
    std::shared_ptr<InputField> AddressForm();

    std::shared_ptr<GameObject> canvas;
    std::shared_ptr<Sprite> panelSprite;
};

TEST_F(FormScreenshot, AnAddressFormShowsTheEndOfALongAddressAtItsCaret) {
    auto address = AddressForm();
    Tap(Screen({90, -30}));
    ASSERT_TRUE(address->IsFocused());
    // Each part arrives in its own frame, so the shown text has to be cut and moved on again as
    // the address grows.
    for (const char* part : {"文三路一百二十八号", "东方花园小区", "七幢三单元一四零二室"}) {
        Input().Inject(PointerEvent::Typed(PointerEvent::Kind::Text, part));
        app.RunFrames(1);
    }
    app.RunFrames(1);
    const std::string& shown = address->textComponent.lock()->GetText();
    // What is shown must be the end of the address and not the whole of it: the start is cut off
    // on the left while the field keeps the full text.
    EXPECT_TRUE(address->GetText().ends_with(shown));
    EXPECT_NE(shown, address->GetText());
    ExpectScreen("address_form.png");
}

TEST_F(FormScreenshot, ALongPressOnAFieldOpensItsEditMenuAboveIt) {
    AddressForm();
    app.Services().Find<SystemShell>()->SetClipboardText("浙江省杭州市");
    Vec2 onPhone = Screen({90, 190});
    Input().Inject(PointerEvent::Mouse(PointerEvent::Kind::MouseDown, onPhone));
    // The pointer stays down and still for 40 frames, which makes this a long press and not a tap.
    app.RunFrames(40);
    Input().Inject(PointerEvent::Mouse(PointerEvent::Kind::MouseUp, onPhone));
    app.RunFrames(1);
    // The menu hangs below the field's own box, so the path goes through the row's name.
    ASSERT_TRUE(app.Scenes().ActiveScene().Find("Canvas/AddressForm/手机号码/EditMenu/粘贴"));
    ExpectScreen("address_edit_menu.png");
}

std::shared_ptr<InputField> FormScreenshot::AddressForm() {
    auto form = Panel("AddressForm", *canvas, {0, 0}, {660, 1000});
    Label("Title", form->GetGameObject(), {0, 420}, {600, 80}, "<b>填写收货地址</b>", 44, kBark,
          TextAnchor::MiddleCenter);
    // The rows are 110 apart and 80 high, which leaves gaps of 30. The tests tap at these same
    // heights, {90, 190} for the phone number and {90, -30} for the detailed address, so the
    // numbers have to change together.
    Row(form->GetGameObject(), 300, "收货人", "李明", "请输入姓名", InputContentType::Standard);
    Row(form->GetGameObject(), 190, "手机号码", "13800138000", "请输入手机号", InputContentType::PhoneNumber);
    Row(form->GetGameObject(), 80, "所在地区", "浙江省 杭州市 西湖区", "省 市 区", InputContentType::Standard);
    auto address = Row(form->GetGameObject(), -30, "详细地址", "", "街道、楼牌号等", InputContentType::Standard);
    Row(form->GetGameObject(), -140, "邮政编码", "", "选填", InputContentType::IntegerNumber);
    Row(form->GetGameObject(), -250, "电子邮箱", "liming@qq.com", "选填", InputContentType::EmailAddress);
    auto save = MakeImage("Save", form->GetGameObject(), {0, -390}, {400, 108}, kSunOrange);
    save->GetGameObject().AddComponent<Button>();
    Label("Label", save->GetGameObject(), {0, 0}, {400, 108}, "<b>保存地址</b>", 36, kWhite, TextAnchor::MiddleCenter);
    // Lays the form out before it is handed back, so that a tap can find its fields.
    app.RunFrames(1);
    return address;
}

TEST_F(FormScreenshot, ATabBarShowsOnlyTheTappedTabOn) {
    auto page = Panel("Shop", *canvas, {0, 0}, {660, 1000});
    Label("Title", page->GetGameObject(), {0, 420}, {600, 80}, "<b>兑换商城</b>", 44, kBark, TextAnchor::MiddleCenter);
    auto bar = MakeRect("Tabs", page->GetGameObject(), {0, 320}, {600, 80});
    auto group = bar->AddComponent<ToggleGroup>();
    auto content =
        Label("Content", page->GetGameObject(), {0, 0}, {600, 400}, "", 32, kSoftBrown, TextAnchor::MiddleCenter);
    const std::vector<std::string> names = {"全部", "水果", "生活", "数码"};
    std::vector<std::shared_ptr<Toggle>> tabs;
    for (size_t i = 0; i < names.size(); ++i) {
        // Tabs 140 wide at steps of 150 leave gaps of 10 and put the centres at -225, -75, 75 and
        // 225, evenly about the middle of the bar.
        auto back = MakeImage(names[i], *bar, {-225.0f + 150 * i, 0}, {140, 72}, kWheat);
        auto on = MakeImage("On", back->GetGameObject(), {0, 0}, {140, 72}, kSunOrange);
        // This image covers the tab completely; the hit has to go to the picture behind it, which
        // carries the toggle.
        on->raycastTarget = false;
        auto label =
            Label("Label", back->GetGameObject(), {0, 0}, {140, 72}, names[i], 30, kBark, TextAnchor::MiddleCenter);
        auto tab = back->GetGameObject().AddComponent<Toggle>();
        tab->graphic = on;
        tab->transition = Selectable::Transition::None;
        tab->SetGroup(group.get());
        // The page colours the label of the tab that is on and shows its goods.
        tab->onValueChanged.Add([label, content, name = names[i]](bool isOn) {
            label->color = isOn ? kWhite : kBark;
            label->fontStyle = isOn ? Text::FontStyle::Bold : Text::FontStyle::Normal;
            if (isOn) content->SetText("「" + name + "」的商品");
        });
        tabs.push_back(tab);
    }
    // Switched on only after the listeners are in place, so that the first tab's label and the
    // goods text are set by the same path as on a tap.
    tabs[0]->SetIsOn(true);
    app.RunFrames(1);

    Tap(Screen({-75, 320}));  // 水果
    // The tap's listeners change colours and text; this frame makes sure that the saved picture
    // shows them.
    app.RunFrames(1);
    EXPECT_FALSE(tabs[0]->IsOn());
    EXPECT_TRUE(tabs[1]->IsOn());
    EXPECT_EQ(group->ActiveToggles().size(), 1u);
    ExpectScreen("tab_bar.png");
}

}  // namespace
}  // namespace engine
