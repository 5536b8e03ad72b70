// The pictures the server hands out, its neighbour players and the shop's order records.
#include <string>

#include "devserver/Codes.h"
#include "tests/devserver/DevServerFixture.h"

namespace devserver::test {
namespace {

using engine::Json;

// Gives its cases a server with 12 neighbour players and one logged-in account, "player", whose
// token Post adds to requests.
class DevServerNeighbours : public DevServerTest {
protected:
    void SetUp() override {
        DevServerTest::SetUp();
        m_Config.neighbours = 12;
        // Read before the server is replaced, since the assignment below destroys the old one. The
        // count in m_Config is likewise set first, because the new server is built from it.
        const int64_t now = m_Server->Clock().Now();
        m_Server = std::make_unique<GameServer>(m_Config);
        m_Server->Clock().SetNow(now);
        // Comes last so that the token is issued by the server the cases will talk to.
        m_Token = Login("player");
    }
    GameReply Post(const std::string& path, Json record = Json::object()) {
        return Call(path, std::move(record), m_Token);
    }
    // The path below the prefix of a URL the server handed out.
    std::string Served(const std::string& url) {
        const std::string base = m_Server->BaseUrl();
        // rfind from position 0 can match only at the start, so a result of 0 means the URL begins
        // with the base. The base is then swapped for the path prefix, the form HandleGet takes.
        EXPECT_EQ(url.rfind(base, 0), 0u) << url << " is not the server's own";
        return m_Config.pathPrefix + url.substr(base.size());
    }
    void ExpectPicture(const std::string& url) {
        auto reply = m_Server->HandleGet(Served(url));
        EXPECT_EQ(reply.status, 200) << url;
        EXPECT_EQ(reply.contentType, "image/png") << url;
        // These eight bytes open every PNG file, so an error text sent with an image content type
        // would still fail.
        EXPECT_EQ(reply.body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << url;
    }
    std::string m_Token;
};

TEST_F(DevServerNeighbours, EveryPictureTheServerNamesIsServedByItself) {
    // The replies are held: a range over a member of a temporary outlives the temporary.
    const auto lotteries = Post("/api/lottery/list");
    for (const auto& prize : lotteries.data["items"]) ExpectPicture(prize["image_url"]);
    const auto ranks = Post("/api/rank/today");
    for (const auto& row : ranks.data["rank_list"]) ExpectPicture(row["avatar"]);
    for (const char* name : {"redpacket", "milk", "cup", "fruitbox", "ticket"}) {
        ExpectPicture(m_Server->BaseUrl() + "/static/pictures/" + name + ".png");
    }
    // An unknown name, an empty name, a step out of the folder, an extra segment and a missing
    // extension. The avatar is served at its own path, so the 404 for the third shows that ".." is
    // not followed.
    for (const char* path : {"/static/pictures/nothing.png", "/static/pictures/.png", "/static/pictures/../avatar.png",
                             "/static/pictures/milk.png/x", "/static/pictures/milk"}) {
        EXPECT_EQ(m_Server->HandleGet(m_Config.pathPrefix + path).status, 404) << path;
    }
}

TEST_F(DevServerNeighbours, NeighboursRankByTheirGramsOfTheDayAndWinYesterdaysPrizes) {
    auto today = Post("/api/rank/today").data;
    ASSERT_EQ(today["rank_list"].size(), 12u);
    // Larger than any allowed amount, so the first row passes; after that equal neighbours are
    // accepted, but a rise is not.
    int previous = 1 << 30;
    for (const auto& row : today["rank_list"]) {
        EXPECT_LE(row["grass"].get<int>(), previous);
        EXPECT_GE(row["grass"].get<int>(), 200);
        EXPECT_LT(row["grass"].get<int>(), 5000);
        previous = row["grass"].get<int>();
    }
    EXPECT_EQ(Post("/api/rank/today").data["rank_list"], today["rank_list"]) << "a day's grams do not change";
    // The player has poured nothing yet: the list holds the 12 neighbours alone, and ranking 0
    // means unranked.
    EXPECT_EQ(today["self_info"]["ranking"], 0);
    // The player who pours more than every neighbour leads.
    Admin("/user/daily", {{"device_id", "player"}, {"name", "feed_quantity"}, {"value", 6000}});
    // Neighbours stay below 5000, so 6000 is sure to lead whatever amounts they have.
    EXPECT_EQ(Post("/api/rank/today").data["self_info"]["ranking"], 1);

    auto winners = Post("/api/lottery/yesterday_win").data["items"];
    ASSERT_EQ(winners.size(), 3u);
    EXPECT_EQ(winners[0]["title"], "新鲜水果礼盒");
    EXPECT_FALSE(winners[0]["nick_name"].get<std::string>().empty());

    // Turns the day on which the player led with 6000 into yesterday; the reward check below
    // depends on that amount having been set first.
    Admin("/rollover");
    EXPECT_NE(Post("/api/rank/yesterday").data["rank_list"], Post("/api/rank/today").data["rank_list"]);
    EXPECT_EQ(Post("/api/rank/reward").data["reward_list"].size(), 2u) << "yesterday's first place pays";
}

TEST_F(DevServerNeighbours, OrderRecordsListRedemptionsNewestFirstAndShipAfterADay) {
    EXPECT_TRUE(Post("/api/shop/redeem_records").data["items"].empty());
    // Enough for the two redemptions below but not for a third, which is how the refusal is
    // reached.
    SetFields("player", {{"milk", 1000}});
    Post("/api/user/address_change", {{"name", "张三"},
                                      {"phone", "13800138000"},
                                      {"province", "浙江省"},
                                      {"city", "杭州市"},
                                      {"county", "西湖区"},
                                      {"detail_address", "文三路1号"}});
    ASSERT_EQ(Post("/api/shop/redeem", {{"sku_id", 4}, {"android_id", "a1"}}).code, 0);
    // Puts a minute between the orders so that newest first has one right answer: sku 3, redeemed
    // second, must be record 0.
    Admin("/clock", {{"advance", 60}});
    ASSERT_EQ(Post("/api/shop/redeem", {{"sku_id", 3}, {"android_id", "a1"}}).code, 0);
    // The same sku was accepted a moment ago, so what remains of the balance decides this one.
    EXPECT_EQ(Post("/api/shop/redeem", {{"sku_id", 3}, {"android_id", "a1"}}).code, codes::kNotEnoughFruit);
    auto records = Post("/api/shop/redeem_records").data["items"];
    ASSERT_EQ(records.size(), 2u) << "a refused redemption leaves no record";
    EXPECT_EQ(records[0]["name"], "纯牛奶一箱");
    EXPECT_EQ(records[1]["name"], "精美水杯");
    EXPECT_EQ(records[0]["status"], "审核中");
    // Sixteen characters fit a date and time without seconds, such as "2026-01-01 01:01": 10 + 1 +
    // 5.
    EXPECT_EQ(records[0]["time"].get<std::string>().size(), 16u);
    // One day in seconds. Record 0 is the later order, so the shipped status is checked on the one
    // that has waited least.
    Admin("/clock", {{"advance", 86400}});
    EXPECT_EQ(Post("/api/shop/redeem_records").data["items"][0]["status"], "已发货");
}

}  // namespace
}  // namespace devserver::test
