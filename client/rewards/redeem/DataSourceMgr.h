// The shop's data source, a component of the shop page: the catalogue (loaded from
// itemListConfigsPath once) and the products it offers now. A red-packet product is offered
// until it has been redeemed on this device. Reached through Get(), which finds the component
// on first use and keeps it weakly. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/rewards/redeem/ItemListConfigs.h"
#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"

namespace engine {
class ComponentRegistry;
}

class DataSourceMgr : public engine::Behaviour {
public:
    std::string itemListConfigsPath = ItemListConfigs::kAssetPath;

    // The component in the loaded scenes, or null.
    static DataSourceMgr* Get();

    // Loads the catalogue unless it is loaded; false (after logging why) when it cannot be.
    engine::Task<bool> EnsureLoaded();
    // For a catalogue that does not come from the asset (tests, benchmarks).
    void SetConfigs(std::shared_ptr<const ItemListConfigs> configs);

    int TotalItemCount() const { return static_cast<int>(mItemDataList.size()); }
    std::optional<ItemConfigData> GetItemDataByIndex(int index) const;
    void DoRefreshDataSource();

    int mTotalDataCount = 0;
    std::vector<ItemConfigData> mItemDataList;

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<const ItemListConfigs> m_Configs;
};
