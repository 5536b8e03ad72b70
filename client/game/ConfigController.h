// The game's tuning tables: loads the tree, lucky-wheel and treasure-box configuration
// assets once at start-up and turns the player's total watered grams into the tree's age,
// progress and fruit on every read (nothing is cached). A module singleton that survives
// scene loads; main thread only.
#pragma once

#include <memory>

#include "client/framework/ModuleController.h"
#include "client/game/LuckyWheelConfig.h"
#include "client/game/TreasureBoxConfig.h"
#include "client/game/TreeConfig.h"
#include "engine/async/Task.h"

namespace engine {
class ComponentRegistry;
}

// A configuration asset that the start-up sequence needs and the package lacks.
class ConfigMissingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ConfigController : public ModuleController<ConfigController> {
public:
    static constexpr const char* kTreeConfigPath = "Game/TreeConfig.asset";
    static constexpr const char* kLuckyWheelConfigPath = "Game/LuckyWheelConfig.asset";
    static constexpr const char* kTreasureBoxConfigPath = "Game/TreasureBoxConfig.asset";

    // Loads the three assets one after another, storing each as it arrives. Fails with the
    // loader's error, or ConfigMissingError for an asset that is not packaged; what was
    // stored before the failure stays.
    engine::Task<> LoadConfigs();

    int TreeAge() const;
    float TreeProgress() const;
    int TreeFruit() const;

    const std::shared_ptr<const TreeConfig>& TreeConfigs() const { return _treeConfigs; }
    const std::shared_ptr<const LuckyWheelConfig>& LuckyWheelConfigs() const { return _luckyWheelConfigs; }
    const std::shared_ptr<const TreasureBoxConfig>& TreasureBoxConfigs() const { return _treasureBoxConfigs; }

    // The three record types as configuration types "TreeConfig", "LuckyWheelConfig" and
    // "TreasureBoxConfig".
    static void RegisterConfigTypes(engine::ComponentRegistry& registry);

private:
    std::shared_ptr<const TreeConfig> _treeConfigs;
    std::shared_ptr<const LuckyWheelConfig> _luckyWheelConfigs;
    std::shared_ptr<const TreasureBoxConfig> _treasureBoxConfigs;
};
