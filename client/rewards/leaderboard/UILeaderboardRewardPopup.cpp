/*
 * Shows a won prize and collects it: OnCreate turns the reward list from the open arguments into
 * texts, and the OK button starts a task that asks the server and reports the result in a toast.
 * The m_Collecting flag ties the two buttons together, blocking a second collect and the close
 * button until the answer is in.
 */
#include "client/rewards/leaderboard/UILeaderboardRewardPopup.h"

#include <any>
#include <exception>
#include <stdexcept>

#include "client/framework/UIReactiveExtensions.h"
#include "client/framework/UIToastPopup.h"
#include "client/game/AudioManager.h"
#include "client/rewards/leaderboard/LeaderboardRewardText.h"
#include "client/server/ServerManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

void PlayClick() {
    if (auto* audio = AudioManager::Instance()) audio->PlaySound("Game/Audios/sound_click.mp3");
}

}  // namespace

void UILeaderboardRewardPopup::Awake() {
    std::weak_ptr<UILeaderboardRewardPopup> weak = SharedFromThis<UILeaderboardRewardPopup>();
    if (okBtn) {
        UIReactiveExtensions::AddButtonClickListenner(
            *okBtn,
            [weak] {
                if (auto self = weak.lock()) self->StartTask(&UILeaderboardRewardPopup::OnOKBtnClick).Forget();
            },
            *this, 0.5f);
    }
    if (closeBtn) {
        UIReactiveExtensions::AddButtonClickListenner(
            *closeBtn,
            [weak] {
                auto self = weak.lock();
                // While a collect is running the close is ignored without a sound, since
                // OnOKBtnClick closes the page itself once the answer arrives.
                if (!self || self->m_Collecting) return;
                PlayClick();
                self->Close();
            },
            *this, 0.5f);
    }
}

void UILeaderboardRewardPopup::OnCreate(const UIArgs& objects) {
    UIBasePage::OnCreate(objects);
    m_Collecting = false;
    // Opened without arguments, the page keeps the template's texts and icons.
    if (objects.empty()) return;
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so the error
    // below can name the page. The type must match exactly: a vector of another element type is
    // refused.
    const auto* rewards = std::any_cast<std::vector<RankRewardInfo>>(&objects[0]);
    if (!rewards) throw std::invalid_argument(std::string(kPagePath) + ": open argument 1 must be the reward list");
    const auto texts = LeaderboardRewardText::Of(*rewards);
    // A prize the place does not pay is hidden with its icon rather than left at the template's text.
    if (cashText) {
        cashText->SetText(texts.cash);
        // The parent is switched, not the text alone, so that the icon beside it goes too.
        if (auto* group = cashText->GetGameObject().Parent()) group->SetActive(!texts.cash.empty());
    }
    if (fruitText) {
        fruitText->SetText(texts.fruit);
        if (auto* group = fruitText->GetGameObject().Parent()) group->SetActive(!texts.fruit.empty());
    }
}

engine::Task<> UILeaderboardRewardPopup::OnOKBtnClick() {
    if (m_Collecting) co_return;
    // Set before the first co_await, so a second press on the main thread finds it set and ends at
    // the check above.
    m_Collecting = true;
    PlayClick();
    // Stays false when the request throws, so an exception and a refusal lead to the same toast.
    bool collected = false;
    try {
        collected = co_await ServerManager::LeaderboardRewardDraw();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("the leaderboard reward could not be collected: ") + e.what());
    }
    UIToastPopup::Show(collected ? "领取成功！" : "请检查网络连接后重试");
    m_Collecting = false;
    Close();
}

void UILeaderboardRewardPopup::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UILeaderboardRewardPopup>("UILeaderboardRewardPopup")
        .Base<UIBasePage>()
        .Field("closeBtn", &UILeaderboardRewardPopup::closeBtn)
        .Field("okBtn", &UILeaderboardRewardPopup::okBtn)
        .Field("fruitText", &UILeaderboardRewardPopup::fruitText)
        .Field("cashText", &UILeaderboardRewardPopup::cashText);
}
