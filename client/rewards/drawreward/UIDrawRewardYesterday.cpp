/*
 * Makes the rows of the winners window from the list the lottery page has already loaded; it sends
 * no request of its own. Each time the window is enabled, OnEnable calls updateList until m_Filled
 * is set, so a window opened too early gets its rows at a later opening. Closing only hides the
 * window, and its rows remain.
 */
#include "client/rewards/drawreward/UIDrawRewardYesterday.h"

#include "client/framework/UIReactiveExtensions.h"
#include "client/game/AudioManager.h"
#include "client/rewards/drawreward/DrawRewardYesterdayItem.h"
#include "client/rewards/drawreward/UIDrawReward.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

void UIDrawRewardYesterday::Awake() {
    if (itemTemplate) itemTemplate->SetActive(false);
    if (!closeButton) return;
    std::weak_ptr<UIDrawRewardYesterday> weak = SharedFromThis<UIDrawRewardYesterday>();
    UIReactiveExtensions::AddButtonClickListenner(
        *closeButton,
        [weak] {
            if (auto self = weak.lock()) self->OnCloseClicked();
        },
        *this, 0.5f);
}

void UIDrawRewardYesterday::OnEnable() {
    if (!m_Filled) updateList();
}

void UIDrawRewardYesterday::updateList() {
    // Looked up through the parents, so the window has to sit below the page in the hierarchy. If
    // no page is found, the result is the same as for winners that are not loaded.
    auto* page = GetGameObject().GetComponentInParent<UIDrawReward>();
    auto winners = page ? page->getYesterdayWin() : std::nullopt;
    if (!winners) return;  // filled the next time the window shows
    // Set only when there is a list. The rows below are appended without clearing, and this method
    // does not test the flag itself, so calling it directly after a fill would add every winner
    // again.
    m_Filled = true;
    for (const auto& winner : *winners) {
        if (!itemTemplate || !listContent) break;
        auto row = engine::Instantiate(*itemTemplate, &listContent->GetGameObject());
        row->SetActive(true);
        auto* item = row->GetComponent<DrawRewardYesterdayItem>();
        // A template without the row component is a mistake in the content, and stops the fill
        // instead of leaving blank rows.
        if (!item) throw std::logic_error("the winners' row template has no DrawRewardYesterdayItem");
        item->changeText(winner.nick_name, winner.title);
        itemList.push_back(item->SharedFromThis<DrawRewardYesterdayItem>());
    }
}

void UIDrawRewardYesterday::OnCloseClicked() {
    if (auto* audio = AudioManager::Instance()) audio->PlaySound("Game/Audios/sound_click.mp3");
    GetGameObject().SetActive(false);
}

void UIDrawRewardYesterday::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UIDrawRewardYesterday>("UIDrawRewardYesterday")
        .Base<engine::Behaviour>()
        .Field("itemTemplate", &UIDrawRewardYesterday::itemTemplate)
        .Field("listContent", &UIDrawRewardYesterday::listContent)
        .Field("closeButton", &UIDrawRewardYesterday::closeButton);
}
