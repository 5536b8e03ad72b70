/*
 * Fills one prize cell and flips it between two prebuilt looks. The same texts go into both looks
 * up front, so moving the highlight just switches objects on and off and leaves the text alone.
 */
#include "client/rewards/signin/LotteryItemButton.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

// May be called again to reuse the cell for another prize: the id and the labels are overwritten
// and the highlight stays as it was. Labels that are not set are skipped.
void LotteryItemButton::updateContent(int itemId, const std::string& rewardText, const std::string& numberText) {
    id = itemId;
    for (const auto& label : {selectedRewardText, unselectedRewardText}) {
        if (label) label->SetText(rewardText);
    }
    for (const auto& label : {selectedNumberText, unselectedNumberText}) {
        if (label) label->SetText(numberText);
    }
}

void LotteryItemButton::SetSelected(bool selected) {
    if (itemButtonSelected) itemButtonSelected->SetActive(selected);
    if (itemButtonUnselected) itemButtonUnselected->SetActive(!selected);
}

bool LotteryItemButton::IsSelected() const {
    // Read from the highlighted object itself rather than from a stored flag; without that object
    // the answer is false.
    return itemButtonSelected && itemButtonSelected->ActiveSelf();
}

void LotteryItemButton::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<LotteryItemButton>("LotteryItemButton")
        .Base<engine::Behaviour>()
        .Field("id", &LotteryItemButton::id)
        .Field("itemButtonSelected", &LotteryItemButton::itemButtonSelected)
        .Field("selectedRewardText", &LotteryItemButton::selectedRewardText)
        .Field("selectedNumberText", &LotteryItemButton::selectedNumberText)
        .Field("itemButtonUnselected", &LotteryItemButton::itemButtonUnselected)
        .Field("unselectedRewardText", &LotteryItemButton::unselectedRewardText)
        .Field("unselectedNumberText", &LotteryItemButton::unselectedNumberText);
}
