// The milk milestones page end to end: the headless client against the reference server, the
// page opened through the UI manager (and once through the home screen's button) and pressed
// through the automation driver; and its offscreen picture against a committed reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "client/game/treeage/TreeAgeItem.h"
#include "client/game/treeage/UITreeAge.h"
#include "client/server/GameConsts.h"
#include "engine/ui/Image.h"
#include "tests/client/game/FeaturePageFixture.h"
#include "tests/support/LogExpectations.h"

namespace startup_test {
namespace {

// Sets a player's total milk on the server, opens the page, and compares each row's texts,
// pictures and bar with the milestone it stands for. OpenPage has to come after SetPlayer, because
// it waits until the page holds the expected rows and total and then lets the bars fill. Presses
// and texts go through scene paths built by Row, while Page and Item reach into the live objects
// for values such as the fill. Two plain rule tests, for the bar's share and its text, need no
// client at all.
constexpr const char* kRows = "//UITreeAge/MainContent/list/listContent/";

// Rows are named by milestone id: Row(2, "progressText") ends in listContent/item2/progressText.
std::string Row(int id, const std::string& child) {
    return kRows + ("item" + std::to_string(id)) + "/" + child;
}

class TreeAgePage : public FeaturePageFixture {
protected:
    // Looked up afresh on each call, since tests close and reopen the page. Gives null while it is
    // not open, which the waits rely on.
    UITreeAge* Page() { return dynamic_cast<UITreeAge*>(UIManager::Instance()->FindUI("UITreeAge")); }

    // Opens the page and waits for its rows and the profile's total milk.
    void OpenPage(std::size_t rows, int totalMilk) {
        UIManager::Instance()->OpenUIAsyncForget(UITreeAge::kPagePath);
        // Rows and total are both awaited, because a bar needs the goal from its row and the milk
        // from the profile.
        ASSERT_TRUE(StepUntil(
            [&] { return Page() != nullptr && Page()->itemList.size() == rows && Page()->TotalMilk() == totalMilk; }));
        Ok({{"cmd", "advance"}, {"seconds", TreeAgeItem::kFillSeconds + 0.1}});  // the bars fill
    }

    // An unknown id throws, which fails the test with the id in the message. The reference is good
    // only while the page stays open.
    TreeAgeItem& Item(int id) {
        for (auto& item : Page()->itemList) {
            if (item->Id() == id) return *item;
        }
        throw std::out_of_range("no row " + std::to_string(id));
    }

    // Which of the row's five status pictures show: go, collect, collected, open, closed.
    std::string Shown(int id) {
        // One digit per picture in the order of the list: "10001" is go with a closed packet,
        // "01001" collect with a closed packet, and "00110" collected with an open one.
        std::string shown;
        for (const char* child :
             {"goAndFinishButton", "canGetButton", "hasGotButtion", "openRedPocket", "closeRedPocket"}) {
            shown += Exists(Row(id, child)) ? "1" : "0";
        }
        return shown;
    }
};

TEST(TreeAgeRules, TheBarFillsByTheShareOfTheGoalReached) {
    struct Case {
        int total;
        int goal;
        float fill;
    };
    // 1200 of 1000 is capped at a full bar and reads "1000/1000". A goal of 0 counts as reached,
    // so 5 of 0 gives 1.0 and "0/0" instead of a division by zero.
    for (const Case c : {Case{250, 1000, 0.25f}, Case{1200, 1000, 1.0f}, Case{1000, 1000, 1.0f}, Case{0, 10, 0.0f},
                         Case{999, 1000, 0.999f}, Case{5, 0, 1.0f}}) {
        EXPECT_FLOAT_EQ(TreeAgeItem::FillFor(c.total, c.goal), c.fill) << c.total << " of " << c.goal;
        EXPECT_EQ(TreeAgeItem::ProgressTextFor(c.total, c.goal),
                  std::to_string(std::min(c.total, c.goal)) + "/" + std::to_string(c.goal));
    }
}

TEST_F(TreeAgePage, AReachedMilestoneIsCollectedOnceAndShowsCollected) {
    Start();
    // 60 passes the goals of 10 and 50 but not 100, so the rows show both sides of the limit; the
    // third bar stands at 60/100 = 0.6.
    SetPlayer({{"total_milk", 60}});
    OpenPage(5, 60);
    struct Case {
        int id;
        const char* description;
        const char* reward;
        const char* shown;  // go, collect, collected, open, closed
        float fill;
        const char* progress;
    };
    for (const Case c : {Case{1, "产奶达到10斤", "0.3元", "01001", 1.0f, "10/10"},
                         Case{2, "产奶达到50斤", "0.5元", "01001", 1.0f, "50/50"},
                         Case{3, "产奶达到100斤", "1元", "10001", 0.6f, "60/100"},
                         Case{4, "产奶达到300斤", "2元", "10001", 0.2f, "60/300"},
                         Case{5, "产奶达到1000斤", "5元", "10001", 0.06f, "60/1000"}}) {
        EXPECT_EQ(Text(Row(c.id, "description")), c.description);
        EXPECT_EQ(Text(Row(c.id, "closeRedPocket/rewardText")), c.reward);
        EXPECT_EQ(Shown(c.id), c.shown) << c.description;
        EXPECT_NEAR(Item(c.id).fillBar->fillAmount, c.fill, 1e-4) << c.description;
        EXPECT_EQ(Text(Row(c.id, "progressText")), c.progress);
    }

    const long long cashBefore = Player()["cash"].get<long long>();
    Ok({{"cmd", "click"}, {"path", Row(1, "canGetButton")}});
    EXPECT_EQ(Shown(1), "00110") << "collected at once";
    ASSERT_TRUE(StepUntil([&] { return Toasted("奖励领取成功"); }));
    EXPECT_EQ(Text(Row(1, "openRedPocket/rewardTextOpened")), "0.3元");
    // Cash is counted in hundredths, so the row's 0.3元 adds 30.
    EXPECT_EQ(Player()["cash"].get<long long>() - cashBefore, 30);
    EXPECT_EQ(Shown(2), "01001") << "the other rows keep their state";

    // Opened again, the server says the first one is collected.
    Ok({{"cmd", "click"}, {"path", "//UITreeAge/MainContent/closeButton"}});
    // Without this wait OpenPage could find the old page, with its five rows and 60 milk, and
    // return at once.
    ASSERT_TRUE(StepUntil([&] { return Page() == nullptr; }));
    OpenPage(5, 60);
    EXPECT_EQ(Shown(1), "00110");
    EXPECT_EQ(Player()["cash"].get<long long>() - cashBefore, 30);
}

TEST_F(TreeAgePage, AnUnknownStatusLeavesTheRowAsItIs) {
    Start();
    OpenPage(5, 0);
    EXPECT_EQ(Shown(3), "10001");
    // 3 is none of the statuses the row has pictures for: the number is stored, yet the pictures
    // stay as they were.
    Item(3).updateButtonStatus(3);
    Ok({{"cmd", "frames"}, {"n", 1}});
    EXPECT_EQ(Shown(3), "10001");
    EXPECT_EQ(Item(3).ButtonStatus(), 3);
    EXPECT_FLOAT_EQ(Item(3).fillBar->fillAmount, 0.0f) << "no milk yet: empty bars";
}

TEST_F(TreeAgePage, GoAndFinishSendsThePlayerBackToTheGame) {
    Start();
    OpenPage(5, 0);
    Ok({{"cmd", "click"}, {"path", Row(2, "goAndFinishButton")}});
    EXPECT_TRUE(StepUntil([&] { return Page() == nullptr; }));
    EXPECT_TRUE(Exists("//GameUIView"));
}

TEST_F(TreeAgePage, UnreachableMilestonesSayTheServerCannotBeReachedAndBuildNoRows) {
    Start();
    // Changed after Start, so the login has already succeeded and just the page's own requests
    // fail.
    GameConsts broken = GameConsts::Current();
    broken.SERVER_URL = "http://127.0.0.1:9";  // the discard port: nothing answers
    GameConsts::Install(broken);
    engine::test::ExpectLog(engine::LogType::Error, "Couldn't connect to server");  // the profile's request
    UIManager::Instance()->OpenUIAsyncForget(UITreeAge::kPagePath);
    ASSERT_TRUE(StepUntil([&] { return Toasted("连接服务器失败，请检查网络后再试"); }));
    // A few more frames give late rows a chance to appear before the list is checked as empty.
    Ok({{"cmd", "frames"}, {"n", 5}});
    ASSERT_NE(Page(), nullptr);
    EXPECT_TRUE(Page()->itemList.empty());
    EXPECT_EQ(Page()->TotalMilk(), 0);
}

TEST_F(TreeAgePage, TheHomeScreensButtonOpensThePage) {
    Start();
    Ok({{"cmd", "click"}, {"path", "//GameUIView/CommonUI/archieve"}});
    ASSERT_TRUE(StepUntil([&] { return Page() != nullptr && Page()->itemList.size() == 5; }));
}

TEST_F(TreeAgePage, TheMilestoneListLooksAsCommitted) {
    Start(ClientMode::Offscreen);
    SetPlayer({{"total_milk", 60}});
    OpenPage(5, 60);
    // Collecting the first row puts all three states in one picture: collected, ready to collect,
    // and not yet reached.
    Ok({{"cmd", "click"}, {"path", Row(1, "canGetButton")}});
    ASSERT_TRUE(StepUntil([&] { return Toasted("奖励领取成功"); }));
    Ok({{"cmd", "advance"}, {"seconds", 2.5}});  // the toast goes
    // Hides the other views, so a change to the home screen does not alter this picture.
    HideAllBut("UITreeAge");
    ExpectMatchesReference("tests/client/game/treeage/references", "milestone_list");
}

}  // namespace
}  // namespace startup_test
