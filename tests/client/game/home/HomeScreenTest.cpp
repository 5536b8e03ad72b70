// The home screen end to end: the headless client against the reference server, the home page
// pressed through the automation driver as a player presses it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/ConfigController.h"
#include "client/game/home/GameController.h"
#include "client/game/home/HomeKettle.h"
#include "client/game/home/TreeBeManager.h"
#include "client/server/GameConsts.h"
#include "engine/input/Camera2D.h"
#include "engine/net/HttpClient.h"
#include "tests/client/game/home/HomeFixture.h"
#include "tests/support/LogExpectations.h"

namespace startup_test {
namespace {

// The headless client is pressed like a player would press it, and the outcome is read from the
// page, from LocalStorage and from the player's record on the server. A tap on the kettle sends a
// feed, its answer updates the stored counts, and the texts and the tree follow from those.
// Answers arrive some frames later, so the tests wait on a condition before they compare.
// GrownTree starts the client a second time, because a record changed on the server is read at the
// next start.
class HomeScreen : public HomeFixture {
protected:
    HomeScreen() { EnterHome(); }

    // Taps the kettle and waits until the watering's answer has been applied and its lock
    // has ended.
    void WaterOnce() {
        // The count is read before the click, so the wait below works from any starting count and
        // cannot be met by an earlier watering.
        const int before = LocalStorage::ScbWateringCount().Value();
        Click(Common("watering"));
        ASSERT_TRUE(StepUntil([&] { return LocalStorage::ScbWateringCount().Value() > before; }));
        Advance(GameController::kLockSeconds + 0.1);
    }
};

TEST_F(HomeScreen, EveryNamedObjectAndDispatcherButtonIsThere) {
    for (const char* path : {"CommonUI/UITreasure/tip/text",
                             "CommonUI/UITreasure/img",
                             "CommonUI/UITreasure/treasure",
                             "CommonUI/UITomorrowGet/getwater",
                             "CommonUI/UITomorrowGet/num",
                             "CommonUI/UITomorrowGet/text",
                             "CommonUI/todayGet/nowgetwater",
                             "CommonUI/todayGet/num",
                             "CommonUI/todayGet/time",
                             "CommonUI/UIMe/name",
                             "CommonUI/UIMe/mepage",
                             "UIAudio/on",
                             "UIAudio/off",
                             "UIAudio/audio",
                             "CommonUI/collectionBtn/dot",
                             "CommonUI/collectionBtn/UICollection",
                             "CommonUI/UIClockInReward/ClockInCount",
                             "CommonUI/UIClockInReward/SignInRedPack",
                             "CommonUI/ProgreseRoot/bar",
                             "CommonUI/ProgreseRoot/info/num",
                             "CommonUI/watering/endPos",
                             "CommonUI/watering/startPos",
                             "CommonUI/watering/MoveRoot/icon/shower",
                             "CommonUI/watering/num",
                             "CommonUI/watering/RvObj",
                             "CommonUI/watering/AddButton",
                             "CommonUI/wheel",
                             "CommonUI/exchange",
                             "CommonUI/archieve",
                             "CommonUI/UIRank",
                             "CommonUI/UIDailyRrd",
                             "CommonUI/ShareBtn",
                             "CommonUI/TreeInfo/AgeText",
                             "CommonUI/CowInfo/cowNumText",
                             "CommonUI/CowInfo/yiledText",
                             "WaterBorn/BornPos/1",
                             "WaterBorn/BornPos/5",
                             "WaterBorn/BornRoot",
                             "Pasture/cow1",
                             "Pasture/lands/land1/addproduct",
                             "Pasture/lands/land5/addproduct"}) {
        // A reply without an "ok" field counts as not found. The check does not stop the loop, so
        // one run names every missing path.
        EXPECT_TRUE(Do({{"cmd", "find"}, {"path", Home(path)}}).value("ok", false)) << path;
    }
    // The tree's stages sit under their own root and not under the home page, so these paths do
    // not go through Home().
    for (const char* stage : {"0", "1", "2", "3", "3/TreeAnim"}) {
        EXPECT_TRUE(Do({{"cmd", "find"}, {"path", std::string("TreeRoot/Tree/") + stage}}).value("ok", false)) << stage;
    }
}

TEST_F(HomeScreen, APageThatIsNotBuiltLogsOneWarningAndAPageThatIsOpensFromItsButton) {
    GameUIView::OpenPageForget("Nowhere/Prefab/UINothing");
    Frames(5);
    // Exactly one: a page that cannot be opened must neither fail silently nor repeat its warning
    // in the frames that follow.
    EXPECT_EQ(engine::test::CountLogged(engine::LogType::Warning, "Nowhere/Prefab/UINothing"), 1);

    Click(Common("UIMe/mepage"));
    EXPECT_TRUE(StepUntil([&] { return Exists("//UIPrivacyPopup2"); }));
}

TEST_F(HomeScreen, ANewPlayersTapPoursAHundredGramsAndTheScreenFollowsTheServer) {
    const engine::Json before = Player();
    // The amount poured depends on the waterings so far, so the 100 g expected below holds only
    // for a player who has fed fewer than five times.
    ASSERT_EQ(before["total_feed_count"], 0);
    EXPECT_EQ(Text(Common("ProgreseRoot/info/num")), "100.0");

    Click(Common("watering"));
    ASSERT_TRUE(StepUntil([&] { return LocalStorage::ScbWateringCount().Value() == 1; }));
    const engine::Json after = Player();
    // The difference is compared, so the test does not depend on how much grass a new player is
    // given.
    EXPECT_EQ(before["grass"].get<int>() - after["grass"].get<int>(), 100);
    EXPECT_EQ(after["total_grass_value"], 100);
    EXPECT_EQ(LocalStorage::ScbWaterCount().Value(), after["grass"].get<int>());
    // The label is read one frame later, which gives the page time to show the new count.
    Frames(1);
    EXPECT_EQ(Text(Common("watering/num")), std::to_string(after["grass"].get<int>()) + "g");
    EXPECT_EQ(LocalStorage::ScbWateredCount().Value(), 100);
    EXPECT_EQ(LocalStorage::ScbTodayWaterCount().Value(), 100);
    EXPECT_EQ(LocalStorage::TreasureBoxWateringCount().Value(), 1);
    // The expected text goes through the page's own formatter, so the size of the first level need
    // not be known here. The check after it makes sure that progress has really moved from zero.
    EXPECT_EQ(Text(Common("ProgreseRoot/info/num")),
              GameUIView::ProgressText(ConfigController::Instance()->TreeProgress()));
    EXPECT_NE(Text(Common("ProgreseRoot/info/num")), "100.0");
    // The first box needs 10 waterings, and 10 - 1 leaves 9.
    EXPECT_EQ(Text(Common("UITreasure/tip/text")), "还需喂9次食领取奖励");

    // A first-day player's first tap is marked as such.
    EXPECT_EQ(engine::test::CountLogged(engine::LogType::Log, "cus_fd_kettle_button_click_1 "), 1);
    // The space at the end closes the event's name. Without it, longer names that begin the same
    // way would be counted too, such as the tenth tap's event for the first tap's.
    EXPECT_EQ(engine::test::CountLogged(engine::LogType::Log, "cus_kettle_button_click "), 1);

    // The kettle stays locked for two seconds after the answer: a tap sends nothing.
    EXPECT_FALSE(HomeKettle::TouchEnabled());
    Advance(1.0);
    // TapOn presses the spot whether or not anything takes it, which suits a kettle that is
    // expected to ignore the tap. The server's feed count then shows that nothing was sent.
    TapOn(Common("watering"));
    Frames(10);
    EXPECT_EQ(Player()["total_feed_count"], 1);
    // Together with the second above this makes 2.2 seconds, just past the lock.
    Advance(1.2);
    EXPECT_TRUE(HomeKettle::TouchEnabled());
    WaterOnce();
    EXPECT_EQ(Player()["total_feed_count"], 2);
}

TEST_F(HomeScreen, ThePastureShowsTheCowsOfTheLandsInTheirPlaces) {
    GameUIView* home = GameUIView::Find();
    struct Case {
        std::vector<CowList> lands;
        const char* count;  // as the player reads them
        const char* yield;
        std::vector<bool> cows;  // on lands 1 to 3 afterwards
        std::vector<bool> adds;
    };
    // Each land entry holds a land's number and whether it has a cow. The cases run in order on
    // one page, and an entry out of its place leaves what the case before it set, so reordering
    // them can change the result. In the first case two land cows and the first cow make 3, with a
    // yield of 1 + 2 * 6 = 13. In the second the entry for land 4 stands in third place and is not
    // counted, which leaves one land cow and a yield of 7.
    const Case cases[] = {
        {{{1, 1}, {2, 1}, {3, 0}}, "当前奶牛3只", "牛奶产量13倍", {true, true, false}, {false, false, true}},
        // An entry out of its place changes nothing: the third land stays as it was.
        {{{1, 1}, {2, 0}, {4, 1}}, "当前奶牛2只", "牛奶产量7倍", {true, false, false}, {false, true, true}},
        {{}, "当前奶牛1只", "牛奶产量1倍", {true, false, false}, {false, true, true}},
    };
    for (const Case& c : cases) {
        LocalStorage::cow_list() = c.lands;
        // The list is written straight into storage, so the page is told to draw it again before
        // its texts are read.
        home->InitCow();
        EXPECT_EQ(Text(Common("CowInfo/cowNumText")), c.count);
        EXPECT_EQ(Text(Common("CowInfo/yiledText")), c.yield);
        for (int land = 0; land < 3; ++land) {
            // The arrays start at 0 while the lands are numbered from 1, hence the land + 1 in the
            // message.
            EXPECT_EQ(home->cows[land]->ActiveSelf(), c.cows[land]) << c.count << ", land " << land + 1;
            EXPECT_EQ(home->cowAddBtns[land]->ActiveSelf(), c.adds[land]) << c.count << ", land " << land + 1;
        }
    }
}

TEST_F(HomeScreen, EveryTenthFeedingOfADayOffersACollectPhoneDraw) {
    // Nine feedings are already on today's record, so the single tap below makes the tenth.
    Admin("/user/daily", {{"device_id", device}, {"name", "feed_count"}, {"value", 9}});
    Click(Common("watering"));
    ASSERT_TRUE(StepUntil([&] { return Toasted(GameController::kLotteryToast); }));
    EXPECT_TRUE(GameUIView::Find()->collectionBtn->Find("dot")->ActiveSelf());
    // The toast and the refreshes that follow the answer finish before the client stops.
    ASSERT_TRUE(StepUntil([] { return engine::HttpClient::Current().InFlight() == 0; }));
    Advance(GameController::kLockSeconds + 0.5);
}

TEST_F(HomeScreen, AFailedFeedSaysSoAndFreesTheKettle) {
    // The constants are copied so that only the address changes. This happens after the
    // constructor has entered the home page, so login and loading still reach the real server.
    GameConsts broken = GameConsts::Current();
    broken.SERVER_URL = "http://127.0.0.1:9";  // the discard port: nothing answers
    GameConsts::Install(broken);
    // The error is announced before the click, so that it is already expected when the feed fails.
    engine::test::ExpectLog(engine::LogType::Error, "watering failed");
    Click(Common("watering"));
    ASSERT_TRUE(StepUntil([&] { return Toasted(GameController::kFeedFailedToast); }));
    // No time is advanced first: a failed feed gives the kettle back at once, without the
    // two-second lock that follows a successful one.
    EXPECT_TRUE(HomeKettle::TouchEnabled());
    EXPECT_EQ(LocalStorage::ScbWateringCount().Value(), 0);
}

// A grown tree one watering short of a growth level.
class GrownTree : public HomeFixture {
protected:
    // EnterHome has to come first, because it records the device id that SetPlayer sends.
    GrownTree() {
        // The account exists once the client has logged in; the next start reads these.
        EnterHome();
        // With 20 waterings the stored status decides the tree's state, and 5000 g is enough for a
        // full 100 g pour. That pour takes the total from 800 to 900, exactly the end of the
        // level.
        SetPlayer({{"grass", 5000}, {"total_feed_count", 20}, {"total_grass_value", 800}});
        LocalStorage::SetIsFisrtHarvestMilk(false);
        StartClient();
        m_Host->Boot();
        // GoogleTest's ASSERT macros leave by returning, which a constructor does not allow, so
        // this wait uses EXPECT.
        EXPECT_TRUE(StepUntil([&] { return ActiveScene() == "GameScene" && GameUIView::Find() != nullptr; }));
        Frames(5);
    }

    void CloseRewardPopup() {
        // A failed ASSERT leaves only this helper, and the calling test goes on to its next line.
        ASSERT_TRUE(StepUntil([&] { return Exists(kRewardClose); }));
        Frames(30);  // the opening animation
        Click(kRewardClose);
        ASSERT_TRUE(StepUntil([&] { return !Exists("//UIRewardPopup"); }));
        // The popup leaves before its submit is answered; the server is read after the answer.
        ASSERT_TRUE(StepUntil([] { return engine::HttpClient::Current().InFlight() == 0; }));
    }

    // The tree is tapped by position: the world's origin is turned into a screen point through the
    // main camera, so the tap still meets the tree if the view changes.
    engine::Json TapTree() {
        auto* camera = engine::Camera2D::Main();
        const engine::Vec2 crown = camera->WorldToScreenPoint({0.0f, 0.0f});
        return Ok({{"cmd", "tap"}, {"x", crown.x}, {"y", crown.y}});
    }

    static constexpr const char* kRewardClose = "//UIRewardPopup/MainContent/closeButton";
};

TEST_F(GrownTree, CompletingALevelPaysItsFruitAndTheFruitingTreeOffersMore) {
    TreeBeManager* tree = TreeBeManager::Find();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->CurType(), TreeStateType::Tree);
    // Read before the watering, because the fruit can differ once the tree has moved on to its
    // next level. The last milk check reads it again for the fruit that is picked.
    const int levelFruit = ConfigController::Instance()->TreeFruit();
    const int milkBefore = Player()["milk"];

    Click(Common("watering"));
    // The growth level's fruit: paid when its popup closes.
    CloseRewardPopup();
    // The popup submits once it has left the screen.
    EXPECT_TRUE(StepUntil([&] { return Player()["milk"].get<int>() - milkBefore == levelFruit; }));
    EXPECT_EQ(Player()["today"]["submit_2_8"], 1);  // one growth-level fruit submit, source 8
    ASSERT_TRUE(StepUntil([&] { return tree->CurType() == TreeStateType::TreeFruit; }));
    // This passes the watering's own lock, so the kettle found shut below is held by the fruit
    // alone.
    Advance(GameController::kLockSeconds + 0.5);
    EXPECT_TRUE(Toasted(TreeBeManager::kFruitToast));
    // The kettle stays shut until the fruit is picked.
    EXPECT_FALSE(HomeKettle::TouchEnabled());

    TapTree();
    CloseRewardPopup();
    ASSERT_TRUE(StepUntil([&] { return tree->CurType() == TreeStateType::Tree; }));
    // Both payments are counted from the same start: the level's fruit from the popup, and then
    // the fruit picked from the tree.
    EXPECT_EQ(Player()["milk"].get<int>() - milkBefore, levelFruit + ConfigController::Instance()->TreeFruit());
    EXPECT_TRUE(HomeKettle::TouchEnabled());
}

TEST_F(GrownTree, APourThatPassesALevelsEndRatherThanLandingOnItCompletesTheLevel) {
    SetPlayer({{"total_grass_value", 850}});  // 100 g more passes the end at 900
    // The client reads the total when it starts, so the changed value needs another start. The
    // tree is looked up only afterwards, since the restart builds a new scene.
    Restart();
    TreeBeManager* tree = TreeBeManager::Find();
    ASSERT_NE(tree, nullptr);
    const int milkBefore = Player()["milk"];
    Click(Common("watering"));
    CloseRewardPopup();
    // Any gain is enough here, since this test is about the level completing: 850 + 100 = 950
    // never equals 900.
    EXPECT_TRUE(StepUntil([&] { return Player()["milk"].get<int>() > milkBefore; }));
    EXPECT_TRUE(StepUntil([&] { return tree->CurType() == TreeStateType::TreeFruit; }));
}

TEST_F(GrownTree, ATapOnATreeWithoutFruitOnlySquashesIt) {
    TreeBeManager* tree = TreeBeManager::Find();
    ASSERT_NE(tree, nullptr);
    TapTree();
    // The flag is up as soon as the tap has been handled, so the second tap falls inside the same
    // squash.
    EXPECT_TRUE(tree->MoveFlag());
    TapTree();  // inside the squash: ignored
    Frames(20);
    EXPECT_FALSE(tree->MoveFlag());
    EXPECT_FALSE(Exists("//UIRewardPopup"));
}

}  // namespace
}  // namespace startup_test
