// The lottery: its entry states and texts as tables, and the page with its windows in the
// headless client against the reference server, pressed through the automation driver.
#include <gtest/gtest.h>

#include <string>

#include "client/framework/UIManager.h"
#include "client/game/LocalStorage.h"
#include "client/rewards/PictureCache.h"
#include "client/rewards/drawreward/DrawRewardItem.h"
#include "client/rewards/drawreward/DrawRewardRecordItem.h"
#include "client/rewards/drawreward/DrawRewardYesterdayItem.h"
#include "client/rewards/drawreward/UIDrawReward.h"
#include "client/rewards/drawreward/UIDrawRewardRecord.h"
#include "client/server/GameConsts.h"
#include "engine/core/GameObject.h"
#include "engine/render/RichText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/client/game/FeaturePageFixture.h"

namespace {

using Status = lottery::DrawRewardItem::ButtonStatus;

// An existing entry wins over everything, so {0, 0, 1} is Entered and not Free. Next, a need of 0
// means Free, although 0 of 0 videos would also count as complete. After that, current >= need
// means Entered, overshoot such as 5 of 2 included, and anything less is Video.
TEST(DrawRewardItem, EntryStateFollowsTheCounters) {
    struct Case {
        int need, current, entered;
        Status status;
    };
    for (const Case c : {Case{3, 1, 0, Status::Video}, Case{3, 0, 0, Status::Video}, Case{0, 0, 0, Status::Free},
                         Case{3, 3, 0, Status::Entered}, Case{3, 1, 1, Status::Entered}, Case{0, 0, 1, Status::Entered},
                         Case{2, 5, 0, Status::Entered}}) {
        EXPECT_EQ(lottery::DrawRewardItem::StatusOf(c.need, c.current, c.entered), c.status)
            << c.need << "/" << c.current << "/" << c.entered;
    }
    EXPECT_EQ(lottery::DrawRewardItem::VideoText(1, 3), "看视频(1/3)");
    EXPECT_EQ(
        UIDrawReward::RollingLine({"小红", "纯牛奶一箱"}),
        "恭喜<size=30><color=#88ff43>小红</color></size>获得<size=30><color='#ff6000'>纯牛奶一箱</color></size>奖励");
    EXPECT_EQ(DrawRewardYesterdayItem::WinnerLine("小红", "纯牛奶一箱"),
              "<size=30><color='green'>小红</color></size>获得<size=30><color='brown'>纯牛奶一箱</color></size>X1");
    // A nickname with markup in it shows as the player typed it.
    EXPECT_EQ(engine::StripRichText(UIDrawReward::RollingLine({"<color=red>红</color>", "奖品"})),
              "恭喜<color=red>红</color>获得奖品奖励");
    // A lone closing tag as a nickname must not end the size tag that the line itself opened.
    // Stripping removes only the line's own markup and leaves the typed text.
    EXPECT_EQ(engine::StripRichText(DrawRewardYesterdayItem::WinnerLine("</size>", "奖品")), "</size>获得奖品X1");
}

}  // namespace

namespace startup_test {
namespace {

constexpr const char* kPage = "//UIDrawReward/panel";

// Drives the lottery page as a player would, by clicks on driver paths, and reads the page's
// objects directly where a path cannot tell the state.
class DrawRewardFlow : public FeaturePageFixture {
protected:
    // Returns only when the three prizes are listed and no request is running. The checks are
    // EXPECTs because gtest's ASSERT macros need a void function, so a failure here still returns,
    // possibly with null.
    UIDrawReward* OpenThroughHome() {
        Ok({{"cmd", "click"}, {"path", "//GameUIView/CommonUI/UIDailyRrd"}});
        EXPECT_TRUE(StepUntil([&] { return Exists(std::string(kPage) + "/closeButton"); }));
        auto* page = dynamic_cast<UIDrawReward*>(UIManager::Instance()->FindUI("UIDrawReward"));
        EXPECT_TRUE(page && StepUntil([&] { return page->itemList.size() == 3 && !page->Loading(); }));
        Ok({{"cmd", "frames"}, {"n", 30}});
        return page;
    }
    // Looks a prize up by its lottery id, whereas Row goes by position on the page. It returns a
    // reference and so has no null to give; an unknown id throws, and gtest reports that as a
    // failure of the test.
    lottery::DrawRewardItem& Prize(UIDrawReward& page, int id) {
        for (auto& item : page.itemList) {
            if (item->Id() == id) return *item;
        }
        throw std::runtime_error("no prize " + std::to_string(id));
    }
    // Driver path of a prize by zero-based position: Row(0) ends in Item[1] and Row(2) in Item[3].
    std::string Row(int index) { return std::string(kPage) + "/listContent/Item[" + std::to_string(index + 1) + "]"; }
    // Yesterday by the server's clock, not the machine's, since the rollover moves the server to
    // another day.
    std::string Yesterday() {
        const auto now = Admin("/clock", engine::Json::object())["now"].get<long long>();
        return devserver::ServerClock::DateText(devserver::ServerClock::DayOf(now) - 1);
    }
};

TEST_F(DrawRewardFlow, APrizeIsEnteredByVideosWonTheNextDayAndCollected) {
    Start();
    UIDrawReward* page = OpenThroughHome();
    ASSERT_NE(page, nullptr);
    // Rows follow the server's order: 1 (3 videos), 2 (2 videos), 3 (free). Index 0 is the template.
    EXPECT_EQ(Text(Row(0) + "/rewardName"), "新鲜水果礼盒");
    EXPECT_EQ(Text(Row(0) + "/adParticipate/videoNumberText"), "看视频(0/3)");
    EXPECT_TRUE(Exists(Row(2) + "/freeParticipate"));
    EXPECT_FALSE(Exists(Row(2) + "/adParticipate"));
    for (int watched = 1; watched <= 3; ++watched) {
        Ok({{"cmd", "click"}, {"path", Row(0) + "/adParticipate"}});
        // After videos 1 and 2 the progress text tells that the server has counted them, for
        // example 看视频(1/3). The third completes the entry and takes the video button away, text
        // included, so that round waits on the status instead.
        ASSERT_TRUE(StepUntil([&] {
            return !page->Loading() && (watched == 3 ? Prize(*page, 1).Status() == Status::Entered
                                                     : Text(Row(0) + "/adParticipate/videoNumberText") ==
                                                           "看视频(" + std::to_string(watched) + "/3)");
        })) << watched;
        Ok({{"cmd", "advance"}, {"seconds", 1.5}});  // the video button's guard
    }
    EXPECT_TRUE(Exists(Row(0) + "/hasParticipated"));
    EXPECT_FALSE(Exists(Row(0) + "/adParticipate"));
    // The free prize needs no video: one press enters it.
    Ok({{"cmd", "click"}, {"path", Row(2) + "/freeParticipate"}});
    ASSERT_TRUE(StepUntil([&] { return Prize(*page, 3).Status() == Status::Entered && !page->Loading(); }));

    // The next day: the entry of yesterday won (seeded; a draw wins 30% of the time).
    Admin("/rollover", engine::Json::object());
    // Seeded after the rollover, so that the entry made above already counts as yesterday's when
    // it is marked as won.
    Admin("/lottery/win", {{"device_id", device}, {"lottery_id", 1}});
    Admin("/lottery/public_winner", {{"nick_name", "小红"}, {"title", "纯牛奶一箱"}});
    Ok({{"cmd", "click"}, {"path", std::string(kPage) + "/closeButton"}});
    // The old page has to be gone before the restart; the pointer to it is not used again and is
    // replaced by the newly opened page.
    ASSERT_TRUE(StepUntil([&] { return UIManager::Instance()->FindUI("UIDrawReward") == nullptr; }));
    Start();  // the game started again the next day, on the server's clock
    page = OpenThroughHome();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Text(Row(0) + "/adParticipate/videoNumberText"), "看视频(0/3)") << "a new day's lottery";
    EXPECT_TRUE(StepUntil(
        [&] { return Text(std::string(kPage) + "/rolling/line1/rollingText") == "恭喜小红获得纯牛奶一箱奖励"; }));

    // The balance before collecting; the prize is checked as a difference, so the player's
    // starting amount does not matter.
    const engine::Json before = Player();
    Ok({{"cmd", "click"}, {"path", std::string(kPage) + "/actions/recordButton"}});
    auto* records = page->recordWindow->GetComponent<UIDrawRewardRecord>();
    ASSERT_TRUE(StepUntil([&] { return records->Loaded(); }));
    ASSERT_EQ(records->itemList.size(), 2u) << "both of yesterday's entries";
    DrawRewardRecordItem* won = nullptr;
    // Found by id, so the test does not depend on the order of the records. The list keeps
    // ownership; won only points into it.
    for (auto& item : records->itemList) {
        if (item->Id() == 1) won = item.get();
    }
    ASSERT_NE(won, nullptr);
    // Button status 1 is a prize waiting to be collected. Collecting turns it to 2 and swaps the
    // get button for the collected mark.
    EXPECT_EQ(won->ButtonStatus(), 1);
    EXPECT_EQ(won->dateText->GetText(), Yesterday());
    Ok({{"cmd", "frames"}, {"n", 2}});
    // The driver needs the row's position, which the record does not know. With exactly two
    // records, checked above, the won row is child 1 or else child 2.
    const std::string wonRow =
        std::string(kPage) + "/recordWindow/list/Content/Item[" +
        std::to_string(won->GetGameObject().Parent()->Children()[1].get() == &won->GetGameObject() ? 1 : 2) + "]";
    Ok({{"cmd", "click"}, {"path", wonRow + "/getRewardButton"}});
    EXPECT_TRUE(StepUntil([&] { return Exists("//UIRewardPopup/MainContent/closeButton"); }));
    EXPECT_EQ(won->ButtonStatus(), 2);
    EXPECT_TRUE(won->hasGotRewardButton->ActiveSelf());
    EXPECT_FALSE(won->getRewardButton->GetGameObject().ActiveSelf());
    // The server's balance must rise by 300 first; then the client's stored count has to reach the
    // same figure.
    EXPECT_TRUE(StepUntil([&] { return Player()["milk"].get<int>() == before["milk"].get<int>() + 300; }));
    EXPECT_TRUE(StepUntil([&] { return LocalStorage::ScbFruitCount().Value() == before["milk"].get<int>() + 300; }));
}

TEST_F(DrawRewardFlow, YesterdaysWinnersScrollOnTwoLinesAndFillTheirWindow) {
    Start();
    const char* names[] = {"甲", "乙", "丙", "丁", "戊"};
    // Seeded before the page opens, so that the list it loads already holds all five.
    for (const char* name : names) Admin("/lottery/public_winner", {{"nick_name", name}, {"title", "水果抽奖券"}});
    UIDrawReward* page = OpenThroughHome();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(StepUntil([&] { return page->getYesterdayWin().has_value(); }));
    // Line 1 shows winners 0, 2, 4, 0 ... a line every 15 s; line 2 starts 8 s later with 1, 3, 1.
    std::vector<int> first, second;
    // Samples both lines at 0, 15, 30, 45 and 60 s.
    for (int i = 0; i < 5; ++i) {
        first.push_back(page->RollingIndex(1));
        second.push_back(page->RollingIndex(2));
        Ok({{"cmd", "advance"}, {"seconds", 15}});
    }
    // Each turn steps by two: 0, 2, 4, and then 6 is past the five winners, so the line goes back
    // to 0.
    EXPECT_EQ(first, (std::vector<int>{0, 2, 4, 0, 2}));
    // The second line turns at 23, 38 and 53 s, 15 s apart from its start at 8 s. So it is still
    // on 1 at 15 s, on 3 at 30 s, back on 1 at 45 s because 5 is past the end, and on 3 again at
    // 60 s.
    EXPECT_EQ(second, (std::vector<int>{1, 1, 3, 1, 3}));

    Ok({{"cmd", "click"}, {"path", std::string(kPage) + "/actions/yesterdayWinButton"}});
    Ok({{"cmd", "frames"}, {"n", 2}});
    // The driver reports text without its markup, so the colour and size tags of WinnerLine do not
    // appear here.
    EXPECT_EQ(Text(std::string(kPage) + "/yesterdayWinWindow/list/Content/Item[1]/text"), "甲获得水果抽奖券X1");
    EXPECT_EQ(Text(std::string(kPage) + "/yesterdayWinWindow/list/Content/Item[5]/text"), "戊获得水果抽奖券X1");
    Ok({{"cmd", "frames"}, {"n", 40}});
    Ok({{"cmd", "click"}, {"path", std::string(kPage) + "/yesterdayWinWindow/closeButton"}});
    EXPECT_FALSE(Exists(std::string(kPage) + "/yesterdayWinWindow"));
}

TEST_F(DrawRewardFlow, OneWinnerLeavesTheSecondLineEmptyInsteadOfRestartingForEver) {
    Start();
    Admin("/lottery/public_winner", {{"nick_name", "小红"}, {"title", "纯牛奶一箱"}});
    UIDrawReward* page = OpenThroughHome();
    ASSERT_TRUE(StepUntil([&] { return page->getYesterdayWin().has_value(); }));
    // Long enough for the second line's start at 8 s and two turns of the first. With one winner
    // the second line's first index, 1, is already past the end, so it has nothing to show, while
    // the first line keeps returning to 0.
    Ok({{"cmd", "advance"}, {"seconds", 40}});
    EXPECT_EQ(page->rollingTextSecond->GetText(), "");
    EXPECT_EQ(page->RollingIndex(1), 0);
    // GetText returns the raw string, tags included, so it is compared with RollingLine's own
    // output.
    EXPECT_EQ(page->rollingText->GetText(), UIDrawReward::RollingLine({"小红", "纯牛奶一箱"}));
}

TEST_F(DrawRewardFlow, AFailedLoadSaysSo) {
    Start();
    // The client starts with the working address and only then gets a copy of the constants with a
    // dead one, so that the page's load is what fails.
    GameConsts broken = GameConsts::Current();
    broken.SERVER_URL = "http://127.0.0.1:9";
    GameConsts::Install(broken);
    // Opened directly, because OpenThroughHome waits for three prizes that cannot arrive here.
    UIManager::Instance()->OpenUIAsyncForget(UIDrawReward::kPagePath);
    EXPECT_TRUE(StepUntil([&] { return Toasted(UIDrawReward::kLoadFailed); }));
}

// Adds nothing to its base; the separate suite name lets the picture tests be picked or left out
// with a gtest filter.
class DrawRewardScreens : public DrawRewardFlow {};

TEST_F(DrawRewardScreens, TheLotteryPageLooksAsCommitted) {
    Start(ClientMode::Offscreen);
    Admin("/lottery/public_winner", {{"nick_name", "小红"}, {"title", "纯牛奶一箱"}});
    UIDrawReward* page = OpenThroughHome();
    ASSERT_NE(page, nullptr);
    // Entering the free prize puts an entered row beside the video rows in the picture.
    Ok({{"cmd", "click"}, {"path", Row(2) + "/freeParticipate"}});
    // All three prize pictures must have arrived, or the comparison would depend on how fast they
    // loaded.
    ASSERT_TRUE(StepUntil([&] {
        return Prize(*page, 3).Status() == Status::Entered && page->Pictures()->DownloadCount() == 3 &&
               !page->Loading();
    }));
    // The roll from its start: the frames that the loads took (more on a busy machine) must
    // not move the line.
    page->rollText(0);
    Ok({{"cmd", "advance"}, {"seconds", 11}});  // the first line wholly in view
    // Other open pages, such as the home screen, would otherwise show up in the compared picture.
    HideAllBut("UIDrawReward");
    ExpectMatchesReference("tests/client/rewards/drawreward/references", "lottery_page");
}

}  // namespace
}  // namespace startup_test
