// The configuration tables: the tree's level walk with its boundaries, the treasure box's
// prizes, and the three packaged assets read through the real loader.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <tuple>

#include "client/game/ConfigController.h"
#include "client/game/LocalProperty.h"
#include "client/game/LocalStorage.h"
#include "client/resources/ProjectSettings.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "tests/client/ClientTestEnvironment.h"

namespace {

// The second number is the water one level needs, not a running total, so the levels end at 100,
// 300 and 600. The third is the fruit.
TreeConfig ThreeLevels() {
    TreeConfig tree;
    tree.Configs = {{3, 100, 1}, {4, 200, 2}, {5, 300, 3}};
    return tree;
}

TEST(TreeConfig, LevelWalkGivesAgeProgressAndFruitWithBoundariesInTheNextLevel) {
    const TreeConfig tree = ThreeLevels();
    // total, age, progress, fruit
    const std::tuple<int, int, float, int> cases[] = {
        {0, 0, 0.0f, 1},         {99, 0, 99.0f, 1}, {100, 1, 0.0f, 2},  {250, 1, 75.0f, 2},
        {599, 2, 99.666664f, 3}, {600, 0, 0.0f, 0}, {5000, 0, 0.0f, 0},
    };
    for (const auto& [total, age, progress, fruit] : cases) {
        EXPECT_EQ(tree.GetTreeAgeByTotalWateringQuantity(total), age) << total;
        EXPECT_NEAR(tree.GetTreeProgress(total), progress, 1e-3) << total;
        EXPECT_EQ(tree.GetFruitByTotalWateringQuantity(total), fruit) << total;
    }
    // An empty table behaves like a total past the last level: zeros, and nothing to complete.
    const TreeConfig empty;
    EXPECT_FALSE(empty.CompletesLevel(0, 1000));
    EXPECT_EQ(empty.GetTreeAgeByTotalWateringQuantity(10), 0);
    EXPECT_EQ(empty.GetTreeProgress(10), 0.0f);
    EXPECT_EQ(empty.GetFruitByTotalWateringQuantity(10), 0);
}

TEST(TreeConfig, AWateringCompletesALevelWhenItPassesOrReachesTheLevelsEnd) {
    const TreeConfig tree = ThreeLevels();  // levels end at 100, 300 and 600 g
    // before, after, completes
    const std::tuple<int, int, bool> cases[] = {
        {0, 90, false},    {90, 100, true},  {50, 150, true},   {100, 200, false}, {230, 330, true},
        {300, 310, false}, {550, 650, true}, {600, 700, false}, {0, 1000, true},   {120, 120, false},
    };
    for (const auto& [before, after, completes] : cases) {
        EXPECT_EQ(tree.CompletesLevel(before, after), completes) << before << " to " << after;
    }
}

TEST(TreasureBoxConfig, CashByOpeningNumberElseWaterByWeight) {
    TreasureBoxConfig box;
    box.TreasureBoxOpenCountRewardConfigs = {{1, 0.3f}, {10, 1.0f}, {20, 0.29f}};
    box.TreasureBoxRewardConfigs = {{1, 50, 0, 0}, {2, 120, 0, 5}, {3, 900, 0, 0}};
    // Neither -1 is a valid result, so an output left unset fails the comparison.
    int type = -1, amount = -1;
    // The argument is the number of boxes opened before this one: 0 finds the entry for opening 1,
    // and 9 the entry for opening 10. Type 1 is cash in fen, so 0.3 yuan gives 30; type 0 is
    // water.
    box.GetRewardByOpenCount(0, type, amount);
    EXPECT_EQ(std::make_pair(type, amount), std::make_pair(1, 30));
    box.GetRewardByOpenCount(9, type, amount);
    EXPECT_EQ(std::make_pair(type, amount), std::make_pair(1, 100));
    // 0.29 yuan is 28.999998 fen as a float product; the player is paid 29.
    box.GetRewardByOpenCount(19, type, amount);
    EXPECT_EQ(std::make_pair(type, amount), std::make_pair(1, 29));
    // Opening 2 has no cash entry, so the weighted draw decides. It is random, hence the repeats:
    // the entries of weight 0 must never come up.
    for (int i = 0; i < 20; ++i) {
        box.GetRewardByOpenCount(1, type, amount);
        EXPECT_EQ(std::make_pair(type, amount), std::make_pair(0, 120)) << "only the weighted entry can win";
    }
    box.TreasureBoxRewardConfigs = {{1, 50, 0, 0}};
    EXPECT_EQ(box.GetRandomWater(), 0) << "all weights 0";
    // Weights 2 and 3 split the draws 0 to 4: 0 and 1 fall to the first entry, 2 to 4 to the
    // second. Draws 1 and 2 test the border between them.
    box.TreasureBoxRewardConfigs = {{1, 10, 0, 2}, {2, 20, 0, 3}};
    EXPECT_EQ(box.WaterForDraw(0), 10);
    EXPECT_EQ(box.WaterForDraw(1), 10);
    EXPECT_EQ(box.WaterForDraw(2), 20);
    EXPECT_EQ(box.WaterForDraw(4), 20);
}

TEST(LuckyWheelConfig, EntriesAreAddressedByPosition) {
    LuckyWheelConfig wheel;
    wheel.WheelRewardConfigs = {{7, "a", 1}, {3, "b", 2}};
    // The argument is a position, despite the method's name: 1 finds the second entry, whose own
    // number is 3, and 2 is past the end.
    EXPECT_EQ(wheel.GetWeightById(1).desc, "b");
    EXPECT_THROW(wheel.GetWeightById(2), std::out_of_range);
}

TEST(ConfigController, LoadsThePackagedAssetsAndReadsTheTreeFromTheWateredTotal) {
    client_test::ClientTestEnvironment env;
    const auto assets = std::filesystem::path(ORCHARD_SOURCE_DIR) / "assets";
    engine::AssetLoader::Install(env.App(), {assets / "addressable", assets / "resources"});
    auto& registry = engine::ComponentRegistry::Install(env.App());
    ProjectSettings::RegisterType(registry);
    // The configuration types are registered before LoadConfigs reads the assets that use them.
    ConfigController::RegisterConfigTypes(registry);

    auto* controller = ConfigController::Instance();
    auto load = controller->LoadConfigs();
    ASSERT_TRUE(env.Await(load));
    load.Result();
    const auto& tree = *controller->TreeConfigs();
    ASSERT_FALSE(tree.Configs.empty());
    EXPECT_GE(tree.Configs.front().level, 3);
    for (const auto& level : tree.Configs) EXPECT_GT(level.waterNeeded, 0);
    // Level numbers must rise by one without gaps, and each level must need more water than the
    // one before.
    for (std::size_t i = 1; i < tree.Configs.size(); ++i) {
        EXPECT_EQ(tree.Configs[i].level, tree.Configs[i - 1].level + 1) << i;
        EXPECT_GT(tree.Configs[i].waterNeeded, tree.Configs[i - 1].waterNeeded) << i;
    }
    EXPECT_GE(tree.Configs.size(), 30u);
    EXPECT_EQ(controller->LuckyWheelConfigs()->WheelRewardConfigs.size(), 9u);
    // The draw after the scripted spins picks 1..199: the weights must reach it.
    int weights = 0;
    for (const auto& reward : controller->LuckyWheelConfigs()->WheelRewardConfigs) weights += reward.weight;
    EXPECT_GE(weights, 199);
    EXPECT_EQ(controller->LuckyWheelConfigs()->WheelFirstConfigs.size(), 100u);
    // A scripted spin names a reward by position, so 0 to 8 covers the nine entries counted above.
    for (int reward : controller->LuckyWheelConfigs()->WheelFirstConfigs) EXPECT_TRUE(reward >= 0 && reward <= 8);
    EXPECT_FALSE(controller->TreasureBoxConfigs()->TreasureBoxRewardConfigs.empty());

    // Watering exactly the first level's amount already counts as the second level: its fruit, at
    // progress 0.
    const int first = tree.Configs[0].waterNeeded;
    LocalStorage::ScbWateredCount().SetValue(first);
    EXPECT_EQ(controller->TreeFruit(), tree.Configs[1].fruit) << "read on every access, not cached";
    EXPECT_EQ(controller->TreeProgress(), 0.0f);
    LocalStorage::ScbWateredCount().SetValue(first + tree.Configs[1].waterNeeded / 2);
    // Half of the second level's water gives 50 percent; the tolerance covers the half gram that
    // the integer division drops when the amount is odd.
    EXPECT_NEAR(controller->TreeProgress(), 50.0f, 1.0f);
}

}  // namespace
