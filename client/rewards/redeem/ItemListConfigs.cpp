/*
 * Tests each catalogue entry and adds a line for each one that breaks a numbering or type rule.
 * Type() reads a number other than 0 as fruit, so an entry adds at most one line.
 */
#include "client/rewards/redeem/ItemListConfigs.h"

std::vector<std::string> ItemListConfigs::Problems() const {
    std::vector<std::string> problems;
    for (size_t i = 0; i < itemListConfigs.size(); ++i) {
        const auto& item = itemListConfigs[i];
        const std::string where = "itemListConfigs[" + std::to_string(i) + "]";
        if (item.itemType != 0 && item.itemType != 1) problems.push_back(where + ": itemType must be 0 or 1");
        // The third product, at i = 2, must have itemID 3.
        if (item.Type() == ItemType::redPacket && item.itemID != static_cast<int>(i + 1)) {
            problems.push_back(where + ": a red-packet product's itemID must be its position, " +
                               std::to_string(i + 1));
        }
    }
    return problems;
}
