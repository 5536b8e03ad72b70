/*
 * Fills the fixed head slots of the partner home. InitHeadInfor runs InitLevel for the two partner
 * levels; a slot with a partner for its number gets a RefreshItem task, and one without gets a
 * click handler that sends the invite picture. The tasks are not waited for: RefreshItem sets the
 * name at once and the avatar when its picture has arrived.
 */
#include "client/rewards/sharemoney/ContentUI.h"

#include "client/framework/BaseImage.h"
#include "client/rewards/GameUIUtils.h"
#include "client/rewards/sharemoney/SharePages.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/render/RichText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void ContentUI::InitHeadInfor(const std::vector<Partner>& first, const std::vector<Partner>& second) {
    InitLevel("partners/first", firstNum, first);
    InitLevel("partners/second", secondNum, second);
}

void ContentUI::InitLevel(const std::string& root, int slots, const std::vector<Partner>& partners) {
    for (int k = 1; k <= slots; ++k) {
        // Slots count from 1 and partners from 0: with 3 slots and 2 partners, p1 and p2 take
        // partners[0] and partners[1], and p3 becomes an invite slot. Partners beyond the last
        // slot are not shown.
        engine::GameObject* slot = GetGameObject().Find(root + "/p" + std::to_string(k));
        if (slot == nullptr) {
            engine::Debug::LogWarning("partner head slot missing: " + root + "/p" + std::to_string(k));
            continue;
        }
        if (static_cast<std::size_t>(k - 1) < partners.size()) {
            // Each head waits for its own picture; a slow one holds up no other.
            StartTask(&ContentUI::RefreshItem, slot->SharedFromThis<engine::GameObject>(), partners[k - 1]).Forget();
            continue;
        }
        engine::GameObject* head = slot->Find("head");
        auto* button = head != nullptr ? head->GetComponent<engine::Button>() : nullptr;
        if (button != nullptr) SharePages::OnClick(button->SharedFromThis<engine::Button>(), *this, &OnHeadClicked);
    }
}

// Slot and partner come by value: the coroutine outlives the loop that started it and must own
// both across the wait for the avatar.
engine::Task<> ContentUI::RefreshItem(std::shared_ptr<engine::GameObject> slot, Partner partner) {
    engine::GameObject* head = slot->Find("head");
    if (head != nullptr) {
        if (auto* button = head->GetComponent<engine::Button>()) button->SetInteractable(false);
    }
    if (engine::GameObject* label = slot->Find("name/Text")) {
        // The nickname is escaped so that rich-text tags in it show as typed.
        if (auto* text = label->GetComponent<engine::Text>()) text->SetText(engine::EscapeRichText(partner.nick_name));
    }
    auto sprite = co_await GameUIUtils::GetAvatarSprite(partner.avatar);
    // The page may have gone while the avatar loaded, so the slot is checked before `head` is
    // touched again.
    if (slot->IsDestroyed() || head == nullptr) co_return;
    if (auto* picture = head->GetComponent<BaseImage>()) {
        picture->SetSprite(sprite);
    } else if (auto* image = head->GetComponent<engine::Image>()) {
        image->sprite = sprite;
    }
}

void ContentUI::OnHeadClicked() {
    SharePages::PlayClick();
    SharePages::SendInvitePicture();
}

void ContentUI::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<ContentUI>("ContentUI")
        .Base<engine::Behaviour>()
        .Field("firstNum", &ContentUI::firstNum)
        .Field("secondNum", &ContentUI::secondNum);
}
