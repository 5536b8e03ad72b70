/*
 * Awaits three required assets one by one through a shared helper that turns a missing asset into
 * an exception. The tree queries pass the persisted watered total to the loaded tree table, and
 * give zero while that table has not arrived.
 */
#include "client/game/ConfigController.h"

#include "client/game/LocalStorage.h"
#include "client/resources/ResUtility.h"
#include "engine/assets/ConfigAsset.h"

namespace {

template <class T>
engine::Task<std::shared_ptr<const T>> LoadRequired(std::string path) {
    // The error names the short path passed in, not the resolved address that the loader was
    // given.
    auto config = co_await engine::LoadConfigAsync<T>(ResUtility::GetAddressAssetPath(path));
    if (!config) throw ConfigMissingError("the configuration asset " + path + " is missing");
    co_return config;
}

}  // namespace

engine::Task<> ConfigController::LoadConfigs() {
    // Keeps the controller alive while the coroutine is suspended, since each resumption writes to
    // a member.
    auto self = SharedFromThis<ConfigController>();
    _treeConfigs = co_await LoadRequired<TreeConfig>(kTreeConfigPath);
    _luckyWheelConfigs = co_await LoadRequired<LuckyWheelConfig>(kLuckyWheelConfigPath);
    _treasureBoxConfigs = co_await LoadRequired<TreasureBoxConfig>(kTreasureBoxConfigPath);
}

int ConfigController::TreeAge() const {
    // The total is read at each call, so a new watering shows in the next result.
    return _treeConfigs ? _treeConfigs->GetTreeAgeByTotalWateringQuantity(LocalStorage::ScbWateredCount().Value()) : 0;
}

float ConfigController::TreeProgress() const {
    return _treeConfigs ? _treeConfigs->GetTreeProgress(LocalStorage::ScbWateredCount().Value()) : 0.0f;
}

int ConfigController::TreeFruit() const {
    return _treeConfigs ? _treeConfigs->GetFruitByTotalWateringQuantity(LocalStorage::ScbWateredCount().Value()) : 0;
}

void ConfigController::RegisterConfigTypes(engine::ComponentRegistry& registry) {
    engine::RegisterConfigType<TreeConfig>(registry, "TreeConfig");
    engine::RegisterConfigType<LuckyWheelConfig>(registry, "LuckyWheelConfig");
    engine::RegisterConfigType<TreasureBoxConfig>(registry, "TreasureBoxConfig");
}
