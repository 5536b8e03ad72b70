/*
 * Shows one player's rank, name, water and prizes in a leaderboard row, and loads the avatar.
 * SetData can be called again to give the same row another player: it rewrites the texts, puts the
 * template's picture back and then asks for the new avatar, through the shared cache if there is
 * one and directly otherwise. Both ways end in ShowAvatar, where a request number decides whether
 * the picture still belongs to the row.
 */
#include "client/rewards/leaderboard/LeaderboardItem.h"

#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "client/framework/CircleImage.h"
#include "client/rewards/GameUIUtils.h"
#include "client/rewards/PictureCache.h"
#include "client/rewards/leaderboard/LeaderboardRewardText.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/render/RichText.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

// The fill amount nearest `fill` that ends the picture on a whole texel: the software renderer
// copies such a rectangle, and rasterises one that ends between texels as triangles, several
// times slower for a row's width, every frame the row is in view.
float WholeTexelFill(const engine::Image& image, float fill) {
    // With a sprite 200 wide and a fill of 0.333, 66.6 texels round to 67 and the result is 0.335.
    // Without a sprite, or with a width below 1, the fill is returned unchanged, which also avoids
    // dividing by zero.
    const auto& sprite = image.ActiveSprite();
    if (!sprite || sprite->rect.w < 1) return fill;
    return std::round(fill * sprite->rect.w) / sprite->rect.w;
}

}  // namespace

void LeaderboardItem::Awake() {
    // Has to run before the first SetData, which puts this picture back each time and may then
    // replace it with a player's avatar.
    if (avatar) m_TemplateAvatar = avatar->sprite();
}

void LeaderboardItem::SetData(int rank, std::string name, int water, std::string avatarUri,
                              std::vector<RankRewardInfo> rewards) {
    if (rankingText) rankingText->SetText(LeaderboardRewardText::RankingText(rank));
    if (nickNameText) nickNameText->SetText(engine::EscapeRichText(name));
    if (waterText) waterText->SetText(fmt::format("{}g", water));

    const auto prizes = LeaderboardRewardText::Of(rewards);
    if (cashText) cashText->SetText(prizes.cash);
    if (fruitText) fruitText->SetText(prizes.fruit);
    // The full width when there is any prize, a shorter one otherwise. The full width needs no
    // rounding, as it already ends at the sprite's edge.
    if (bg) bg->fillAmount = prizes.HasAny() ? 1.0f : WholeTexelFill(*bg, kNoRewardFill);
    if (redImg) redImg->GetGameObject().SetActive(!prizes.cash.empty());
    if (fruitImg) fruitImg->GetGameObject().SetActive(!prizes.fruit.empty());

    // Raised before the early returns, so even a player without an avatar cancels the picture
    // still loading for the previous one. If request 4 is under way when the row is given a new
    // player, the number becomes 5 and the late picture, carrying 4, is dropped in ShowAvatar.
    const int request = ++m_AvatarRequest;
    m_AvatarUri = std::move(avatarUri);
    if (!avatar) return;
    // The template's picture while the avatar loads, and for a player without one.
    avatar->SetSprite(m_TemplateAvatar);
    if (m_AvatarUri.empty()) return;
    std::weak_ptr<LeaderboardItem> weak = SharedFromThis<LeaderboardItem>();
    auto show = [weak, request](const std::shared_ptr<engine::Sprite>& sprite) {
        if (auto self = weak.lock()) self->ShowAvatar(sprite, request);
    };
    if (m_Pictures) {
        m_Pictures->Request(m_AvatarUri, show);
        return;
    }
    // The address and the callback are passed as parameters so that the coroutine owns them; the
    // lambda object does not outlive this statement. If the load throws, the template's picture
    // stays.
    [](std::string uri, decltype(show) done) -> engine::Task<> {
        try {
            done(co_await GameUIUtils::GetAvatarSprite(std::move(uri)));
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("a leaderboard avatar could not be shown: ") + e.what());
        }
    }(m_AvatarUri, show)
                                                    .Forget();
}

void LeaderboardItem::ShowAvatar(const std::shared_ptr<engine::Sprite>& sprite, int request) {
    if (request != m_AvatarRequest || IsLifeEnded() || !avatar) return;
    avatar->SetSprite(sprite);
}

void LeaderboardItem::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<LeaderboardItem>("LeaderboardItem")
        .Base<engine::Behaviour>()
        .Field("rankingText", &LeaderboardItem::rankingText)
        .Field("nickNameText", &LeaderboardItem::nickNameText)
        .Field("waterText", &LeaderboardItem::waterText)
        .Field("fruitText", &LeaderboardItem::fruitText)
        .Field("cashText", &LeaderboardItem::cashText)
        .Field("avatar", &LeaderboardItem::avatar)
        .Field("bg", &LeaderboardItem::bg)
        .Field("fruitImg", &LeaderboardItem::fruitImg)
        .Field("redImg", &LeaderboardItem::redImg);
}
