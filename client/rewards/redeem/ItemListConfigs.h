// The shop's catalogue, "Redeem/ItemListConfigs.asset": the products in the order the shop
// lists them, each paid with red-packet cash or with fruit. A red-packet product's itemID is
// its 1-based position, which is also the key of its redeemed-on-this-device flag. Each
// product has a picture of its own in the assets (shown while the server's picture loads and
// when it cannot be had) and the path of its picture on the game server. Plain data.
#pragma once

#include <string>
#include <vector>

#include "engine/json/Record.h"

enum class ItemType : int {
    redPacket = 0,
    fruit = 1,
};

struct ItemConfigData {
    int itemID = 0;  // the product's sku_id on the server
    std::string itemName;
    std::string itemDesc;
    std::string itemSprite;        // address of the product's own picture
    std::string itemPictureUrl;    // its picture on the game server: a path below the server's URL, or a URL
    int itemType = 0;              // ItemType
    float redPacketNeedCount = 0;  // yuan
    float fruitNeedCount = 0;
    std::string fruitNeedSprite;  // address of the picture of the fruit to pay with; empty for the default

    ItemType Type() const { return itemType == 0 ? ItemType::redPacket : ItemType::fruit; }
};
ORCHARD_RECORD(ItemConfigData, itemID, itemName, itemDesc, itemSprite, itemPictureUrl, itemType, redPacketNeedCount,
               fruitNeedCount, fruitNeedSprite)

struct ItemListConfigs {
    static constexpr const char* kAssetPath = "Redeem/ItemListConfigs.asset";

    std::vector<ItemConfigData> itemListConfigs;

    // What is wrong with the catalogue (a red-packet product numbered other than by its
    // position, an item type that is neither kind), one line each; empty when it is sound.
    std::vector<std::string> Problems() const;
};
ORCHARD_RECORD(ItemListConfigs, itemListConfigs)
