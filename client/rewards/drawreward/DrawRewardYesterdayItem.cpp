/*
 * Builds the rich text of one winner's row and puts it in the row's text, if there is one.
 */
#include "client/rewards/drawreward/DrawRewardYesterdayItem.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/render/RichText.h"
#include "engine/ui/Text.h"

// The name is escaped before it goes between the tags, so that markup typed into a nickname does
// not mix with the row's own size and colour tags.
std::string DrawRewardYesterdayItem::WinnerLine(const std::string& name, const std::string& title) {
    return "<size=30><color='green'>" + engine::EscapeRichText(name) + "</color></size>获得<size=30><color='brown'>" +
           title + "</color></size>X1";
}

void DrawRewardYesterdayItem::changeText(const std::string& name, const std::string& title) {
    if (text) text->SetText(WinnerLine(name, title));
}

void DrawRewardYesterdayItem::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<DrawRewardYesterdayItem>("DrawRewardYesterdayItem")
        .Base<engine::Behaviour>()
        .Field("text", &DrawRewardYesterdayItem::text);
}
