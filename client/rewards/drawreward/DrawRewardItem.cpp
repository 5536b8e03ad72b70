/*
 * Shows one lottery prize and offers the way to enter its draw. initUI stores the values, requests
 * the picture when its link has changed, and has updateButtonStatus show one of three controls:
 * free entry, video entry or the entered mark. A free click and a rewarded video both end in
 * OnParticipate on the owning page with this row's id. The row does not raise its own counts
 * there; new values come in through initUI.
 */
#include "client/rewards/drawreward/DrawRewardItem.h"

#include "client/framework/UIReactiveExtensions.h"
#include "client/rewards/AdsButton.h"
#include "client/rewards/PictureCache.h"
#include "client/rewards/drawreward/UIDrawReward.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace lottery {

// The order of the checks decides. Any nonzero isParticipateIn wins over the counts; after that, a
// need of 0 is Free. With 3 videos needed, 1 watched gives Video and 3 watched gives Entered.
DrawRewardItem::ButtonStatus DrawRewardItem::StatusOf(int needRvCount, int currentRvCount, int isParticipateIn) {
    if (isParticipateIn != 0) return ButtonStatus::Entered;
    if (needRvCount == 0) return ButtonStatus::Free;
    if (currentRvCount < needRvCount) return ButtonStatus::Video;
    return ButtonStatus::Entered;
}

// For 1 of 3 videos this gives "看视频(1/3)".
std::string DrawRewardItem::VideoText(int currentRvCount, int needRvCount) {
    return "看视频(" + std::to_string(currentRvCount) + "/" + std::to_string(needRvCount) + ")";
}

void DrawRewardItem::Awake() {
    // The handlers are stored in this row's own controls, so they hold the row weakly and do
    // nothing once it is gone.
    std::weak_ptr<DrawRewardItem> weak = SharedFromThis<DrawRewardItem>();
    if (freeParticipate) {
        UIReactiveExtensions::AddButtonClickListenner(
            *freeParticipate,
            [weak] {
                if (auto self = weak.lock()) self->OnFreeParticipate();
            },
            *this, 0.5f);
    }
    if (adParticipate) {
        // The ad logic is a separate component on the button's object; without it, no reward
        // handler is attached here.
        if (auto* ads = adParticipate->GetGameObject().GetComponent<AdsButton>()) {
            ads->ShouldShowAd = [] { return true; };
            ads->OnAdRewarded = [weak] {
                if (auto self = weak.lock()) self->OnAdRewardParticipate();
            };
        }
    }
}

void DrawRewardItem::initUI(int id, std::string name, std::string price, std::string description, std::string imageLink,
                            int needRvCount, int currentRvCount, int isParticipateIn) {
    if (rewardName) rewardName->SetText(std::move(name));
    if (priceText) priceText->SetText(std::move(price));
    if (descriptionText) descriptionText->SetText(std::move(description));
    _id = id;
    // Compared before the move below overwrites the old link. An unchanged link keeps its picture,
    // so refreshing the counts does not request it again.
    const bool newPicture = imageLink != _imageLink;
    _imageLink = std::move(imageLink);
    _needRvCount = needRvCount;
    _currentRvCount = currentRvCount;
    _isParticipateIn = isParticipateIn;
    if (newPicture) updateImageAsync();
    updateButtonStatus();
}

void DrawRewardItem::updateImageAsync() {
    // Raised before the early return, so switching to an empty link also invalidates a request
    // still under way.
    const int request = ++m_PictureRequest;
    if (!pictures || _imageLink.empty()) return;
    std::weak_ptr<DrawRewardItem> weak = SharedFromThis<DrawRewardItem>();
    pictures->Request(_imageLink, [weak, request](const std::shared_ptr<engine::Sprite>& sprite) {
        auto self = weak.lock();
        // Answers can arrive late or out of order: if request 1 is pending when a new link starts
        // request 2, the answer to 1 no longer matches and is dropped, so an old picture cannot
        // replace the newer one.
        if (!self || self->IsLifeEnded() || request != self->m_PictureRequest || !self->rewardImage) return;
        self->rewardImage->sprite = sprite;
    });
}

void DrawRewardItem::updateButtonStatus() {
    m_Status = StatusOf(_needRvCount, _currentRvCount, _isParticipateIn);
    // Writes the result back, so a row whose video count is complete stays Entered on later calls
    // until initUI supplies a new value.
    if (m_Status == ButtonStatus::Entered) _isParticipateIn = 1;
    if (freeParticipate) freeParticipate->GetGameObject().SetActive(m_Status == ButtonStatus::Free);
    if (adParticipate) adParticipate->GetGameObject().SetActive(m_Status == ButtonStatus::Video);
    if (hasParticipated) hasParticipated->SetActive(m_Status == ButtonStatus::Entered);
    // The counter belongs to the video button, so its text is refreshed only while that button is
    // shown.
    if (m_Status == ButtonStatus::Video && videoNumberText) {
        videoNumberText->SetText(VideoText(_currentRvCount, _needRvCount));
    }
}

void DrawRewardItem::OnAdRewardParticipate() {
    // The page is held weakly; if it has gone before the video pays out, the reward is not passed
    // on.
    if (auto page = uiDrawReward.lock()) page->OnParticipate(_id);
}

void DrawRewardItem::OnFreeParticipate() {
    if (auto page = uiDrawReward.lock()) page->OnParticipate(_id);
}

void DrawRewardItem::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<DrawRewardItem>("DrawRewardItem")
        .Base<engine::Behaviour>()
        .Field("rewardName", &DrawRewardItem::rewardName)
        .Field("priceText", &DrawRewardItem::priceText)
        .Field("descriptionText", &DrawRewardItem::descriptionText)
        .Field("videoNumberText", &DrawRewardItem::videoNumberText)
        .Field("freeParticipate", &DrawRewardItem::freeParticipate)
        .Field("adParticipate", &DrawRewardItem::adParticipate)
        .Field("hasParticipated", &DrawRewardItem::hasParticipated)
        .Field("rewardImage", &DrawRewardItem::rewardImage);
}

}  // namespace lottery
