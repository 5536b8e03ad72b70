/*
 * Opens the item popup and the reward popup through RedeemController, once for each kind of reward
 * in a table, and compares every one with its stored picture. ExpectLooksLikeReference waits until
 * the page can be found by name, then takes the screenshot. The page is closed before the next row
 * because all rows of a test share one page name: a popup left open would be found at once in
 * place of the new one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "client/game/RedeemController.h"
#include "tests/client/rewards/RewardRoadFixture.h"
#include "tests/support/ScreenshotCompare.h"

namespace client_test {
namespace {

const std::filesystem::path kRewardPopupReferences =
    std::filesystem::path(ORCHARD_SOURCE_DIR) / "tests/client/rewards/references";

// The two reward popups drawn offscreen over the meadow green, once their opening animation
// has settled.
class RewardPopupScreenshotTest : public RewardRoadFixture {
protected:
    RewardPopupScreenshotTest() : RewardRoadFixture(engine::RenderMode::Offscreen) {
        engine::UISystem::Current()->GetRenderer().SetClearColor(*engine::Color::Parse("#A8DB6A"));
    }

    void ExpectLooksLikeReference(const std::string& name, const std::string& page) {
        ASSERT_TRUE(app.RunUntil([&] { return Manager().FindUI(page) != nullptr; }, 600));
        // At 1/60 s a frame this is about 0.67 s, time for the opening animation to end; an
        // earlier picture would catch the popup still moving.
        app.RunFrames(40);
        engine::test::ExpectMatchesReference(kRewardPopupReferences / (name + ".png"), [](const std::string& path) {
            engine::UISystem::Current()->GetRenderer().SaveScreenshot(path);
        });
    }
};

TEST_F(RewardPopupScreenshotTest, ItemPopupsMatchTheirReferences) {
    struct Case {
        RewardType type;
        int amount;
        const char* name;
    };
    for (const Case c :
         {Case{RewardType::Water, 45, "UIItemPopup_water"}, Case{RewardType::Cash, 50, "UIItemPopup_cash"},
          Case{RewardType::Fruit, 3, "UIItemPopup_fruit"}}) {
        RedeemController::Instance()->OpenCommonUIItemPopup(c.type, c.amount, {}, "");
        ExpectLooksLikeReference(c.name, "UIItemPopup");
        Manager().FindUI("UIItemPopup")->Close();
        // Two frames let the closed popup go before the next row opens and looks up the same name.
        app.RunFrames(2);
    }
}

TEST_F(RewardPopupScreenshotTest, RewardPopupsMatchTheirReferences) {
    struct Case {
        RewardType type;
        int amount;
        const char* name;
    };
    for (const Case c :
         {Case{RewardType::Water, 45, "UIRewardPopup_water"}, Case{RewardType::Cash, 200, "UIRewardPopup_cash"},
          Case{RewardType::ClockInReward_Fruit, 2, "UIRewardPopup_fruit_confirm"}}) {
        RedeemController::Instance()->OpenCommonUIRewardPopup(c.type, c.amount, {}, 0);
        ExpectLooksLikeReference(c.name, "UIRewardPopup");
        Manager().FindUI("UIRewardPopup")->Close();
        app.RunFrames(2);
    }
}

}  // namespace
}  // namespace client_test
