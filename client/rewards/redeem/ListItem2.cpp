/*
 * Fills a shop row from a catalogue entry and carries its redeem to the server. SetItemData sets
 * the texts and starts the picture requests, each tagged with a number that the next fill makes
 * stale. Both buttons lead to CallRedeem, which reports the answer and, after a success, updates
 * the page's balance text. The row can be filled for another product during either wait, so late
 * answers are matched by request number or by a copied id. The owner must set pictures and
 * serverUrl before SetItemData, which reads both.
 */
#include "client/rewards/redeem/ListItem2.h"

#include <exception>

#include "client/ads/EventAnalysisUtil.h"
#include "client/ads/EventArgsRecords.h"
#include "client/ads/EventKeys.h"
#include "client/ads/EventObject.h"
#include "client/framework/UIBase.h"
#include "client/framework/UIReactiveExtensions.h"
#include "client/framework/UIToastPopup.h"
#include "client/game/AudioManager.h"
#include "client/game/LocalStorage.h"
#include "client/rewards/PictureCache.h"
#include "client/rewards/redeem/RedeemText.h"
#include "client/server/ServerManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

void Trace(const char* key) {
    EventAnalysisUtil::TraceVEvent(key, EventObject(Uid_Fruit_Cash_TreeageArgs()), EventPlatform::All);
}

}  // namespace

void ListItem2::Awake() {
    // Keeps the row's initial fruit picture before a fill can replace it, so that SetItemData can
    // put it back.
    if (_fruitImg) m_DefaultFruit = _fruitImg->sprite;
    // The buttons' callbacks hold the row weakly, so they neither keep it alive nor touch it once
    // it is gone.
    std::weak_ptr<ListItem2> weak = SharedFromThis<ListItem2>();
    if (_fruitRedeemBtn) {
        UIReactiveExtensions::AddButtonClickListenner(
            *_fruitRedeemBtn,
            [weak] {
                if (auto self = weak.lock()) self->OnRedeemFruitBtnClick();
            },
            *this, 0.5f);
    }
    if (_redPacketRedeemBtn) {
        UIReactiveExtensions::AddButtonClickListenner(
            *_redPacketRedeemBtn,
            [weak] {
                if (auto self = weak.lock()) self->OnRedeemRedPacketBtnClick();
            },
            *this, 0.5f);
    }
}

void ListItem2::SetItemData(const ItemConfigData& itemData, int itemIndex) {
    _itemId = itemData.itemID;
    _itemType = itemData.Type();
    m_Index = itemIndex;
    if (_nameText) _nameText->SetText(itemData.itemName);
    if (_descText) _descText->SetText(itemData.itemDesc);
    const bool redPacket = _itemType == ItemType::redPacket;
    if (_redPacketRedeemBtn) _redPacketRedeemBtn->GetGameObject().SetActive(redPacket);
    if (_fruitRedeemBtn) _fruitRedeemBtn->GetGameObject().SetActive(!redPacket);
    // Each price sits in a group with its icon; only the product's kind is shown.
    if (_redPacketCount && _redPacketCount->GetGameObject().Parent())
        _redPacketCount->GetGameObject().Parent()->SetActive(redPacket);
    if (_fruitCount && _fruitCount->GetGameObject().Parent())
        _fruitCount->GetGameObject().Parent()->SetActive(!redPacket);
    if (redPacket) {
        // A price of 0.3 reads "0.3元". A fruit price below gets no unit.
        const std::string price = RedeemText::Shortest(itemData.redPacketNeedCount) + "元";
        if (_redPacketCount) _redPacketCount->SetText(price);
        if (_redPacketCount2) _redPacketCount2->SetText(price);
    } else if (_fruitCount) {
        _fruitCount->SetText(RedeemText::Shortest(itemData.fruitNeedCount));
    }

    // The product's own picture first, the server's once it is here.
    const int request = ++m_PictureRequest;
    // Without this reset, a downloaded picture of the earlier product would block the new
    // product's own picture in ShowPicture.
    m_ShowsDownload = false;
    if (!pictures || !_iconImg) return;
    std::weak_ptr<ListItem2> weak = SharedFromThis<ListItem2>();
    if (_fruitImg) {
        // A reused row may still show another product's fruit. The default goes in first and stays
        // when the product names no fruit picture.
        _fruitImg->sprite = m_DefaultFruit;
        if (!redPacket && !itemData.fruitNeedSprite.empty()) {
            pictures->RequestAsset(itemData.fruitNeedSprite, [weak, request](const std::shared_ptr<engine::Sprite>& s) {
                auto self = weak.lock();
                // The fruit picture does not pass through ShowPicture, so it compares the request
                // number itself.
                if (self && request == self->m_PictureRequest && self->_fruitImg) self->_fruitImg->sprite = s;
            });
        }
    }
    if (!itemData.itemSprite.empty()) {
        pictures->RequestAsset(itemData.itemSprite, [weak, request](const std::shared_ptr<engine::Sprite>& s) {
            if (auto self = weak.lock()) self->ShowPicture(s, request, false);
        });
    }
    // An empty picture path gives an empty URL; no download is started then and the product's own
    // picture stays.
    const std::string url = RedeemText::PictureUrl(serverUrl, itemData.itemPictureUrl);
    if (!url.empty()) {
        pictures->Request(url, [weak, request](const std::shared_ptr<engine::Sprite>& s) {
            if (auto self = weak.lock()) self->ShowPicture(s, request, true);
        });
    }
}

// Lets the server's picture win in whichever order the two answers come. If the product's own
// comes first, the download replaces it; if the download comes first, m_ShowsDownload turns the
// other away.
void ListItem2::ShowPicture(const std::shared_ptr<engine::Sprite>& sprite, int request, bool downloaded) {
    if (request != m_PictureRequest || IsLifeEnded() || !_iconImg) return;
    if (!downloaded && m_ShowsDownload) return;  // the product's own picture came after the server's
    m_ShowsDownload = m_ShowsDownload || downloaded;
    _iconImg->sprite = sprite;
}

void ListItem2::OnRedeemFruitBtnClick() {
    if (auto* audio = AudioManager::Instance()) audio->PlaySound("Game/Audios/sound_click.mp3");
    Trace(EventKeys::CUS_REDEEM_FRUIT_CLICK);
    StartTask(&ListItem2::CallRedeem).Forget();
}

void ListItem2::OnRedeemRedPacketBtnClick() {
    if (auto* audio = AudioManager::Instance()) audio->PlaySound("Game/Audios/sound_click.mp3");
    Trace(EventKeys::CUS_REDEEM_HONGBAO_CLICK);
    StartTask(&ListItem2::CallRedeem).Forget();
}

// Sends one redeem and acts on its answer code: two codes open a page, the others show a toast,
// and only 0 with a reply changes balance and offer.
engine::Task<> ListItem2::CallRedeem() {
    // The flag is set before the wait, so a second click during it ends here. Both the failure
    // path and the normal path clear it; a new exit in between must do so too, or the row could
    // not redeem again.
    if (m_Redeeming) co_return;
    m_Redeeming = true;
    // Copied before the wait, because a scroll may give the row another product. The answer must
    // be booked to the product that was sent.
    const int itemId = _itemId;
    const ItemType type = _itemType;
    std::pair<int, std::optional<RedeemResponse>> answer;
    try {
        answer = co_await ServerManager::RedeemPost(itemId);
    } catch (const std::exception& e) {
        m_Redeeming = false;
        engine::Debug::LogWarning("redeeming product " + std::to_string(itemId) + " failed: " + e.what());
        // No answer code is -1, so RedeemToast falls to its default, the network timeout text.
        UIToastPopup::Show(RedeemText::RedeemToast(-1));
        co_return;
    }
    m_Redeeming = false;
    const auto& [code, reply] = answer;
    // These two codes must return before the toast below, since RedeemToast has only an empty text
    // for them.
    if (code == 20201) {
        UIBase::OpenUIAsyncForget(kBindingHintPath);
        co_return;
    }
    if (code == 20202) {
        UIBase::OpenUIAsyncForget(kAddressPath);
        co_return;
    }
    UIToastPopup::Show(RedeemText::RedeemToast(code));
    if (code != 0 || !reply) co_return;
    if (type == ItemType::redPacket) {
        // The flag is set before onRedPacketRedeemed runs, because that callback has the page
        // build its offer again.
        LocalStorage::SetRedPacketListDone(itemId);
        if (_playerDisplayRedPacketCount)
            _playerDisplayRedPacketCount->SetText(RedeemText::OneDecimalYuan(reply->cash) + "元");
        Trace(EventKeys::CUS_REDEEM_HONGBAO_SUCCESS);
        if (onRedPacketRedeemed) onRedPacketRedeemed();
    } else {
        // The reply's milk is the number shown as the fruit balance.
        if (_playerDisplayFruitCount) _playerDisplayFruitCount->SetText(std::to_string(reply->milk));
        Trace(EventKeys::CUS_REDEEM_FRUIT_SUCCESS);
    }
}

// Pictures, server URL and callback are not registered as fields; the page sets them on each row
// at run time.
void ListItem2::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<ListItem2>("ListItem2")
        .Base<engine::Behaviour>()
        .Field("_iconImg", &ListItem2::_iconImg)
        .Field("_nameText", &ListItem2::_nameText)
        .Field("_descText", &ListItem2::_descText)
        .Field("_fruitCount", &ListItem2::_fruitCount)
        .Field("_fruitImg", &ListItem2::_fruitImg)
        .Field("_fruitRedeemBtn", &ListItem2::_fruitRedeemBtn)
        .Field("_redPacketCount", &ListItem2::_redPacketCount)
        .Field("_redPacketCount2", &ListItem2::_redPacketCount2)
        .Field("_redPacketRedeemBtn", &ListItem2::_redPacketRedeemBtn)
        .Field("_playerDisplayFruitCount", &ListItem2::_playerDisplayFruitCount)
        .Field("_playerDisplayRedPacketCount", &ListItem2::_playerDisplayRedPacketCount);
}
