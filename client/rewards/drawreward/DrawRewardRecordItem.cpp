/*
 * Fills one record row and handles its collect click. initUI stores the row's values first and
 * then calls the two update methods, which read the stored fields to request the picture and
 * choose the visible state. A click passes the lottery's id and day to the window, which is held
 * weakly, then opens the reward popup and moves the row to state 2.
 */
#include "client/rewards/drawreward/DrawRewardRecordItem.h"

#include "client/framework/UIReactiveExtensions.h"
#include "client/game/RedeemController.h"
#include "client/rewards/PictureCache.h"
#include "client/rewards/drawreward/UIDrawRewardRecord.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void DrawRewardRecordItem::Awake() {
    if (!getRewardButton) return;
    // The listener holds the row weakly, so a click that arrives after the row is gone does
    // nothing.
    std::weak_ptr<DrawRewardRecordItem> weak = SharedFromThis<DrawRewardRecordItem>();
    UIReactiveExtensions::AddButtonClickListenner(
        *getRewardButton,
        [weak] {
            if (auto self = weak.lock()) self->OnGetButtonClicked();
        },
        *this, 0.5f);
}

void DrawRewardRecordItem::initUI(int id, std::string name, std::string price, std::string date, std::string imageLink,
                                  int buttonStatus) {
    if (rewardName) rewardName->SetText(std::move(name));
    if (priceText) priceText->SetText(std::move(price));
    // Copied rather than moved, because the same string goes into m_Date below and is sent with
    // the collect request.
    if (dateText) dateText->SetText(date);
    _id = id;
    m_Date = std::move(date);
    _imageLink = std::move(imageLink);
    _buttonStatus = buttonStatus;
    updateImageAsync();
    updateButtonStatus();
}

void DrawRewardRecordItem::updateImageAsync() {
    // The cache has to be set before initUI runs. Without it, or with an empty link, the image
    // keeps the picture it has.
    if (!pictures || _imageLink.empty()) return;
    std::weak_ptr<DrawRewardRecordItem> weak = SharedFromThis<DrawRewardRecordItem>();
    pictures->Request(_imageLink, [weak](const std::shared_ptr<engine::Sprite>& sprite) {
        auto self = weak.lock();
        if (self && !self->IsLifeEnded() && self->rewardImage) self->rewardImage->sprite = sprite;
    });
}

void DrawRewardRecordItem::updateButtonStatus() {
    if (_buttonStatus < 0 || _buttonStatus > 2) return;  // a state this page does not know keeps its look
    // Exactly one of the three is shown: for state 1 the button appears while the note and the
    // mark are hidden.
    if (notGetInform) notGetInform->SetActive(_buttonStatus == 0);
    if (getRewardButton) getRewardButton->GetGameObject().SetActive(_buttonStatus == 1);
    if (hasGotRewardButton) hasGotRewardButton->SetActive(_buttonStatus == 2);
}

void DrawRewardRecordItem::OnGetButtonClicked() {
    // Only state 1 can be collected. Since the state becomes 2 below, a second click stops here.
    if (_buttonStatus != 1) return;
    if (auto window = uiDrawRewardRecord.lock()) window->OnGetRewardButtonClick(_id, m_Date);
    if (auto* redeem = RedeemController::Instance())
        redeem->OpenCommonUIRewardPopup(RewardType::LotteryFruit, 1, {}, 0);
    _buttonStatus = 2;
    updateButtonStatus();
}

void DrawRewardRecordItem::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<DrawRewardRecordItem>("DrawRewardRecordItem")
        .Base<engine::Behaviour>()
        .Field("rewardName", &DrawRewardRecordItem::rewardName)
        .Field("priceText", &DrawRewardRecordItem::priceText)
        .Field("dateText", &DrawRewardRecordItem::dateText)
        .Field("getRewardButton", &DrawRewardRecordItem::getRewardButton)
        .Field("hasGotRewardButton", &DrawRewardRecordItem::hasGotRewardButton)
        .Field("notGetInform", &DrawRewardRecordItem::notGetInform)
        .Field("rewardImage", &DrawRewardRecordItem::rewardImage);
}
