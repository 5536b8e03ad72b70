// One product row of the shop: picture, name, description, the price and the one redeem
// button of the product's kind. A redeem sends the product's id and reports the server's
// answer: a toast, the WeChat binding hint, or the address form when no address is saved
// yet. One redeem at a time per row, so a double tap spends once. A row of a recycling list
// is filled again for another product as it scrolls, so a late picture meant for the
// earlier product is dropped. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "client/rewards/redeem/ItemListConfigs.h"
#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"

class PictureCache;

namespace engine {
class Button;
class ComponentRegistry;
class Image;
struct Sprite;
class Text;
}  // namespace engine

class ListItem2 : public engine::Behaviour {
public:
    static constexpr const char* kBindingHintPath = "Redeem/WeChatBindingHintView";
    static constexpr const char* kAddressPath = "Redeem/AddressWriteView";

    std::shared_ptr<engine::Image> _iconImg;
    std::shared_ptr<engine::Text> _nameText;
    std::shared_ptr<engine::Text> _descText;
    std::shared_ptr<engine::Text> _fruitCount;
    std::shared_ptr<engine::Image> _fruitImg;
    std::shared_ptr<engine::Button> _fruitRedeemBtn;
    std::shared_ptr<engine::Text> _redPacketCount;
    std::shared_ptr<engine::Text> _redPacketCount2;
    std::shared_ptr<engine::Button> _redPacketRedeemBtn;
    // The page's balance texts, which the row updates after a redeem.
    std::shared_ptr<engine::Text> _playerDisplayFruitCount;
    std::shared_ptr<engine::Text> _playerDisplayRedPacketCount;

    // Called after a red-packet product was redeemed, so that the page stops offering it.
    std::function<void()> onRedPacketRedeemed;
    std::shared_ptr<PictureCache> pictures;
    std::string serverUrl;  // what a product's picture path is below

    void Init() {}
    void SetItemData(const ItemConfigData& itemData, int itemIndex);
    void OnRedeemFruitBtnClick();
    void OnRedeemRedPacketBtnClick();
    engine::Task<> CallRedeem();

    int ItemId() const { return _itemId; }
    ItemType Type() const { return _itemType; }
    int ItemIndex() const { return m_Index; }
    bool Redeeming() const { return m_Redeeming; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    void ShowPicture(const std::shared_ptr<engine::Sprite>& sprite, int request, bool downloaded);

    int _itemId = 0;
    ItemType _itemType = ItemType::fruit;
    int m_Index = -1;
    int m_PictureRequest = 0;
    bool m_ShowsDownload = false;
    bool m_Redeeming = false;
    std::shared_ptr<engine::Sprite> m_DefaultFruit;
};
