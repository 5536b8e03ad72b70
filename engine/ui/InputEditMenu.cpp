/*
 * Lays out one fixed-width text item per action in a row on a background, and runs an item's
 * action when it is clicked.
 */
#include "engine/ui/InputEditMenu.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

constexpr float kItemWidth = 104;
constexpr float kHeight = 72;
constexpr float kPadding = 12;
constexpr float kGap = 10;  // between the field's top edge and the menu

}  // namespace

void InputEditMenuItem::OnPointerClick(PointerEventData&) {
    // The action may destroy the menu and this item with it.
    auto self = SharedFromThis<InputEditMenuItem>();
    // Runs a copy, because destroying the item clears the member while the call is still under
    // way.
    auto run = action;
    if (run) run();
}

std::shared_ptr<GameObject> BuildInputEditMenu(GameObject& field, const std::vector<InputEditAction>& actions,
                                               const std::shared_ptr<Sprite>& backgroundSprite) {
    auto menu = GameObject::Create("EditMenu", field);
    auto& rect = *menu->AddComponent<RectTransform>();
    // The anchor is the middle of the field's top edge and the pivot the middle of the menu's
    // bottom edge, so the menu rises from kGap above the field at any field size.
    rect.SetAnchors({0.5f, 1}, {0.5f, 1});
    rect.SetPivot({0.5f, 0});
    // Three actions give 3 * 104 + 2 * 12 = 336.
    float width = kItemWidth * static_cast<float>(actions.size()) + 2 * kPadding;
    rect.SetSizeDelta({width, kHeight});
    rect.SetAnchoredPosition({0, kGap});
    auto background = menu->AddComponent<Image>();
    if (backgroundSprite) {
        background->sprite = backgroundSprite;
        background->type = Image::Type::Sliced;
    } else {
        background->color = *Color::Parse("#5A3A1AF2");
    }
    // The centre of the first item, measured from the menu's middle: with three actions -168 + 12
    // + 52 = -104, then 0 and 104.
    float x = -width / 2 + kPadding + kItemWidth / 2;
    for (const InputEditAction& action : actions) {
        auto item = GameObject::Create(action.label, *menu);
        auto& itemRect = *item->AddComponent<RectTransform>();
        itemRect.SetSizeDelta({kItemWidth, kHeight});
        itemRect.SetAnchoredPosition({x, 0});
        auto label = item->AddComponent<Text>();
        label->SetText(action.label);
        label->fontSize = 28;
        label->color = Color{1, 1, 1, 1};
        label->alignment = TextAnchor::MiddleCenter;
        label->supportRichText = false;
        item->AddComponent<InputEditMenuItem>()->action = action.run;
        x += kItemWidth;
    }
    return menu;
}

}  // namespace engine
