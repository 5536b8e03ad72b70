// The leaderboard: its prize texts as a table, and the page and its reward popup in the
// headless client against the reference server, pressed through the automation driver.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/framework/UIManager.h"
#include "client/framework/Utility.h"
#include "client/game/LocalStorage.h"
#include "client/game/PlayerData.h"
#include "client/rewards/PictureCache.h"
#include "client/rewards/leaderboard/LeaderboardItem.h"
#include "client/rewards/leaderboard/LeaderboardRewardText.h"
#include "client/rewards/leaderboard/UILeaderboard.h"
#include "client/rewards/leaderboard/UILeaderboardRewardPopup.h"
#include "client/server/GameConsts.h"
#include "client/server/ServerManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"
#include "tests/client/game/FeaturePageFixture.h"

namespace {

TEST(LeaderboardRewardText, PrizeListsShowCashFlooredToTwoDecimalsAndFruitAsACount) {
    struct Case {
        std::vector<RankRewardInfo> rewards;
        const char* cash;
        const char* fruit;
    };
    const Case cases[] = {
        {{{1, 1999}}, "19.99元", ""},  // through a float this would floor to 19.98
        {{{1, 500}, {2, 100}}, "5元", "×100"},
        {{{1, 150}}, "1.5元", ""},
        {{{1, 5}}, "0.05元", ""},
        {{{1, 0}}, "0元", ""},
        {{{2, 5}}, "", "×5"},
        {{{3, 7}}, "", ""},  // a kind the leaderboard does not pay is not shown
        {{}, "", ""},
    };
    for (const Case& c : cases) {
        const auto texts = LeaderboardRewardText::Of(c.rewards);
        EXPECT_EQ(texts.cash, c.cash);
        EXPECT_EQ(texts.fruit, c.fruit);
        EXPECT_EQ(texts.HasAny(), *c.cash != 0 || *c.fruit != 0);
    }
    EXPECT_EQ(LeaderboardRewardText::RankingText(3), "3");
    EXPECT_EQ(LeaderboardRewardText::RankingText(0), "未上榜");
}

}  // namespace

namespace startup_test {
namespace {

constexpr const char* kPage = "//UILeaderboard";

class LeaderboardFlow : public FeaturePageFixture {
protected:
    LeaderboardFlow() { Start(); }

    void SetGrams(int grams, const std::string& date = {}) {
        engine::Json body = {{"device_id", device}, {"name", "feed_quantity"}, {"value", grams}};
        if (!date.empty()) body["date"] = date;
        Admin("/user/daily", body);
    }
    std::string Yesterday() {
        const auto now = Admin("/clock", engine::Json::object())["now"].get<long long>();
        return devserver::ServerClock::DateText(devserver::ServerClock::DayOf(now) - 1);
    }

    UILeaderboard* Open() {
        UIManager::Instance()->OpenUIAsyncForget(UILeaderboard::kPagePath);
        EXPECT_TRUE(StepUntil([&] { return Exists(std::string(kPage) + "/panel/closeBtn"); }));
        return dynamic_cast<UILeaderboard*>(UIManager::Instance()->FindUI("UILeaderboard"));
    }

    // The texts of the row shown for `index`, as "place|name|grams|cash|fruit".
    static std::string RowText(const LeaderboardItem& item) {
        return item.rankingText->GetText() + "|" + item.nickNameText->GetText() + "|" + item.waterText->GetText() +
               "|" + item.cashText->GetText() + "|" + item.fruitText->GetText();
    }
    static const LeaderboardItem* ShownRow(engine::RecyclingListView& list, int index) {
        auto* row = list.GetShownItemByIndex(index);
        return row ? row->GetGameObject().GetComponent<LeaderboardItem>() : nullptr;
    }
};

TEST_F(LeaderboardFlow, TodaysRankingListsTheSeededPlayersInOrderWithThePlayersOwnRow) {
    const std::string avatar = BaseUrl() + "/static/avatar.png";
    Admin("/rank/seed", {{"nick_name", "浇水达人"}, {"grass", 5200}, {"avatar", avatar}});
    Admin("/rank/seed", {{"nick_name", "果园小王"}, {"grass", 800}});
    Admin("/rank/seed", {{"nick_name", "早起的鸟"}, {"grass", 60}});
    SetGrams(950);

    // Through the home screen's leaderboard button.
    Ok({{"cmd", "click"}, {"path", "//GameUIView/CommonUI/UIRank"}});
    ASSERT_TRUE(StepUntil([&] { return Exists(std::string(kPage) + "/panel/closeBtn"); }));
    auto* page = dynamic_cast<UILeaderboard*>(UIManager::Instance()->FindUI("UILeaderboard"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(StepUntil([&] { return page->TodayRanks().size() == 4 && page->YesterdayRanks().empty(); }));
    Ok({{"cmd", "frames"}, {"n", 2}});
    auto& list = *page->leaderboardTodayItems;
    ASSERT_EQ(list.ItemCount(), 4);
    const std::string me = Player()["nick_name"].get<std::string>();
    const std::vector<std::string> expected = {"1|浇水达人|5200g|5元|×100", "2|" + me + "|950g|3元|×50",
                                               "3|果园小王|800g|1元|×30", "4|早起的鸟|60g||×20"};
    for (int i = 0; i < 4; ++i) {
        const LeaderboardItem* row = ShownRow(list, i);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(RowText(*row), expected[static_cast<size_t>(i)]);
        EXPECT_EQ(row->redImg->GetGameObject().ActiveSelf(), i < 3) << "4th place pays fruit only";
        EXPECT_FLOAT_EQ(row->bg->fillAmount, 1.0f);
    }
    EXPECT_EQ(RowText(*page->myLeaderboardItem), "2|" + me + "|950g|3元|×50");
    // The avatar with a URL arrives from the reference server; the others keep the template's.
    ASSERT_TRUE(StepUntil([&] { return page->Pictures()->Find(avatar) != nullptr; }));

    // Yesterday's tab lights its label and shows yesterday's (empty) ranking.
    Ok({{"cmd", "click"}, {"path", std::string(kPage) + "/panel/tabs/yesterdayTab"}});
    EXPECT_TRUE(Exists(std::string(kPage) + "/panel/tabs/yesterdayTab/LabelOn"));
    EXPECT_FALSE(Exists(std::string(kPage) + "/panel/tabs/yesterdayTab/LabelOff"));
    EXPECT_TRUE(Exists(std::string(kPage) + "/panel/tabs/todayTab/LabelOff"));
    EXPECT_FALSE(Exists(std::string(kPage) + "/panel/tabs/todayTab/LabelOn"));
    EXPECT_FALSE(Exists(std::string(kPage) + "/panel/todayList"));
    EXPECT_TRUE(Exists(std::string(kPage) + "/panel/yesterdayList"));

    Ok({{"cmd", "frames"}, {"n", 40}});  // past the close button's guard
    Ok({{"cmd", "click"}, {"path", std::string(kPage) + "/panel/closeBtn"}});
    EXPECT_TRUE(StepUntil([&] { return UIManager::Instance()->FindUI("UILeaderboard") == nullptr; }));
}

TEST_F(LeaderboardFlow, APlayerWithoutAPlaceSeesUnrankedAndARowWithoutPrizesIsCutShort) {
    for (int i = 0; i < 25; ++i) Admin("/rank/seed", {{"nick_name", "邻居" + std::to_string(i)}, {"grass", 1000 - i}});
    UILeaderboard* page = Open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(StepUntil([&] { return page->TodayRanks().size() == 20; })) << "the server lists the top 20";
    EXPECT_EQ(page->myLeaderboardItem->rankingText->GetText(), "未上榜");
    // Cut short on the whole texel nearest the row's share, so that it is drawn as a copy.
    const float fill = page->myLeaderboardItem->bg->fillAmount;
    const float texels = page->myLeaderboardItem->bg->ActiveSprite()->rect.w;
    EXPECT_NEAR(fill, LeaderboardItem::kNoRewardFill, 0.5f / texels);
    EXPECT_FLOAT_EQ(fill * texels, std::round(fill * texels));
    EXPECT_FALSE(page->myLeaderboardItem->redImg->GetGameObject().ActiveSelf());
    EXPECT_FALSE(page->myLeaderboardItem->fruitImg->GetGameObject().ActiveSelf());
    // Scrolled to the end, the recycled rows show the last places with their own prizes.
    page->leaderboardTodayItems->MovePanelToItemIndex(19);
    Ok({{"cmd", "frames"}, {"n", 2}});
    const LeaderboardItem* last = ShownRow(*page->leaderboardTodayItems, 19);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(RowText(*last), "20|邻居19|981g||×10");
    EXPECT_LT(page->leaderboardTodayItems->MadeItemCount(), 20);
}

TEST_F(LeaderboardFlow, AFailedLoadSaysSoForEachRanking) {
    GameConsts broken = GameConsts::Current();
    broken.SERVER_URL = "http://127.0.0.1:9";
    GameConsts::Install(broken);
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(StepUntil([&] { return Toasted("获取今日排行数据失败") && Toasted("获取昨日排行数据失败"); }));
}

TEST_F(LeaderboardFlow, YesterdaysRewardIsCollectedOnceThroughThePopup) {
    Admin("/rank/seed", {{"nick_name", "昨日冠军"}, {"grass", 9000}, {"date", Yesterday()}});
    SetGrams(400, Yesterday());
    const engine::Json before = Player();

    // The next start of the game offers yesterday's place (the home screen asks the server).
    Start();
    const std::string popup = "//UILeaderboardRewardPopup/panel";
    ASSERT_TRUE(StepUntil([&] { return Exists(popup + "/okBtn"); }));
    EXPECT_EQ(Ok({{"cmd", "text"}, {"path", popup + "/prizes/cash/cashText"}})["text"], "3元");
    EXPECT_EQ(Ok({{"cmd", "text"}, {"path", popup + "/prizes/fruit/fruitText"}})["text"], "×50");
    Ok({{"cmd", "click"}, {"path", popup + "/okBtn"}});
    // A second press while collecting sends nothing; the popup may already have gone when
    // the server answered at once, and then there is nothing to press.
    Do({{"cmd", "click"}, {"path", popup + "/okBtn"}});
    ASSERT_TRUE(StepUntil([&] { return Toasted("领取成功！"); }));
    EXPECT_TRUE(StepUntil([&] { return UIManager::Instance()->FindUI("UILeaderboardRewardPopup") == nullptr; }));
    const engine::Json after = Player();
    EXPECT_EQ(after["cash"].get<int>() - before["cash"].get<int>(), 300);
    EXPECT_EQ(after["milk"].get<int>() - before["milk"].get<int>(), 50);
    EXPECT_EQ(LocalStorage::ScbFruitCount().Value(), after["milk"].get<int>());
    EXPECT_EQ(static_cast<int>(PlayerData::Instance()->Cash.Value()), after["cash"].get<int>());
    EXPECT_FALSE(Toasted("请检查网络连接后重试"));

    // Collected, it is not offered at the next start; a stale offer is refused: the popup says
    // so and closes.
    Start();
    Ok({{"cmd", "frames"}, {"n", 30}});
    EXPECT_FALSE(Exists(popup + "/okBtn"));
    UIManager::Instance()->OpenUIAsyncForget(UILeaderboardRewardPopup::kPagePath,
                                             UIArgs{std::vector<RankRewardInfo>{{1, 300}, {2, 50}}});
    ASSERT_TRUE(StepUntil([&] { return Exists(popup + "/okBtn"); }));
    Ok({{"cmd", "advance"}, {"seconds", 3}});  // the last toast leaves the button
    Ok({{"cmd", "click"}, {"path", popup + "/okBtn"}});
    EXPECT_TRUE(StepUntil([&] { return Toasted("请检查网络连接后重试"); }));
    EXPECT_TRUE(StepUntil([&] { return UIManager::Instance()->FindUI("UILeaderboardRewardPopup") == nullptr; }));
    EXPECT_EQ(Player()["cash"], after["cash"]);
}

}  // namespace
}  // namespace startup_test

namespace startup_test {
namespace {

// The page as a player sees it, offscreen, against the committed reference;
// ORCHARD_UPDATE_REFERENCES=1 rewrites it.
class LeaderboardScreens : public FeaturePageFixture {};

TEST_F(LeaderboardScreens, TodaysRankingLooksAsCommitted) {
    Start(ClientMode::Offscreen);
    const std::string avatar = BaseUrl() + "/static/avatar.png";
    const char* names[] = {"浇水达人", "果园小王", "早起的鸟", "阳光牧场", "小橙子", "绿叶", "老张"};
    for (int i = 0; i < 7; ++i) {
        engine::Json seed = {{"nick_name", names[i]}, {"grass", 5200 - 700 * i}};
        if (i % 2 == 0) seed["avatar"] = avatar;
        Admin("/rank/seed", seed);
    }
    Admin("/user/daily", {{"device_id", device}, {"name", "feed_quantity"}, {"value", 2300}});
    UIManager::Instance()->OpenUIAsyncForget(UILeaderboard::kPagePath);
    ASSERT_TRUE(StepUntil([&] {
        auto* page = dynamic_cast<UILeaderboard*>(UIManager::Instance()->FindUI("UILeaderboard"));
        return page && page->TodayRanks().size() == 8 && page->Pictures()->Find(avatar);
    }));
    Ok({{"cmd", "frames"}, {"n", 30}});
    HideAllBut("UILeaderboard");
    ExpectMatchesReference("tests/client/rewards/leaderboard/references", "leaderboard_today");
}

}  // namespace
}  // namespace startup_test
