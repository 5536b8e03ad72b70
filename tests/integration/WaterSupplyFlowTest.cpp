// The water supply end to end: the headless client on the home screen against the reference
// server, with the visible desktop test ad, played through the automation driver.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "client/framework/Utility.h"
#include "client/game/LocalStorage.h"
#include "tests/integration/StartupFixture.h"

namespace startup_test {
namespace {

constexpr const char* kKettle = "//GameUIView/CommonUI/watering";
constexpr const char* kKettleText = "//GameUIView/CommonUI/watering/num";
constexpr const char* kAddButton = "//GameUIView/CommonUI/watering/AddButton";
constexpr const char* kAdBadge = "//GameUIView/CommonUI/watering/RvObj";
constexpr const char* kEndPos = "//GameUIView/CommonUI/watering/endPos";
constexpr const char* kFirstDrop = "//GameUIView/WaterBorn/BornRoot/WaterItem";
constexpr const char* kDrops = "//GameUIView/WaterBorn/BornRoot/WaterItem";
constexpr const char* kItemVideo = "//UIItemPopup/MainContent/AdsButton";
constexpr const char* kItemAmount = "//UIItemPopup/MainContent/numText";
constexpr const char* kRewardClose = "//UIRewardPopup/MainContent/closeButton";
constexpr const char* kRewardAmount = "//UIRewardPopup/MainContent/numText";
constexpr const char* kTestAdClose = "//UITestAd/closeButton";

class WaterSupplyFlow : public StartupFixture {
protected:
    static constexpr int kAdSeconds = 3;

    WaterSupplyFlow() {
        engine::Json settings = {{"SERVER_URL", BaseUrl()},
                                 {"SERVER_TIME_URL", BaseUrl() + "/v1/now"},
                                 {"SIGN_KEY", m_DevServer.Config().signKey},
                                 {"AES_KEY", m_DevServer.Config().aesKey},
                                 {"TEST_AD_SECONDS", kAdSeconds}};
        std::ofstream(SettingsFile()) << engine::DumpIndented(settings);
    }

    void Boot() {
        StartClient();
        LocalStorage::IsPrivacyAgree().SetValue(true);
        m_Host->Boot();
        ASSERT_TRUE(StepUntil([&] { return ActiveScene() == "GameScene"; }));
        Ok({{"cmd", "frames"}, {"n", 30}});
        device = Utility::GetDeviceId();
    }

    engine::Json Player() { return Admin("/user", {{"device_id", device}}); }
    std::string Text(const std::string& path) { return Ok({{"cmd", "text"}, {"path", path}})["text"]; }
    engine::Json Rect(const std::string& path) { return Ok({{"cmd", "find"}, {"path", path}})["objects"][0]["rect"]; }

    // Starts the video of the open item popup and watches the test ad to its end.
    void WatchTheVideo() {
        ASSERT_TRUE(StepUntil([&] { return Exists(kItemVideo); }));
        Ok({{"cmd", "frames"}, {"n", 30}});  // the opening animation
        Ok({{"cmd", "click"}, {"path", kItemVideo}});
        ASSERT_TRUE(StepUntil([&] { return Exists(kTestAdClose); }));
        Ok({{"cmd", "advance"}, {"seconds", kAdSeconds + 0.5}});
        ASSERT_TRUE(StepUntil([&] { return !Exists(kTestAdClose); }));
    }

    std::string device;
};

TEST_F(WaterSupplyFlow, ADropPaysThroughItsVideoAndRewardPopupAndFliesIntoTheKettle) {
    Boot();
    // A first start brings back the five drops that a new player starts with.
    ASSERT_TRUE(Exists(kFirstDrop));
    EXPECT_EQ(Ok({{"cmd", "find"}, {"path", kDrops}, {"all", true}})["objects"].size(), 5u);
    const std::string label = Text(kFirstDrop + std::string("/info"));
    ASSERT_GE(label.size(), 3u);
    const int grams = std::stoi(label);
    EXPECT_EQ(label, std::to_string(grams) + "g");
    const int before = Player()["grass"].get<int>();

    const engine::Json start = Rect(kFirstDrop);
    Ok({{"cmd", "click"}, {"path", kFirstDrop}});
    ASSERT_TRUE(StepUntil([&] { return Exists(kItemAmount); }));
    EXPECT_EQ(Text(kItemAmount), "+ " + label);
    WatchTheVideo();
    ASSERT_TRUE(StepUntil([&] { return Exists(kRewardClose); }));
    Ok({{"cmd", "frames"}, {"n", 30}});
    EXPECT_EQ(Text(kRewardAmount), "X" + std::to_string(grams));
    Ok({{"cmd", "click"}, {"path", kRewardClose}});
    ASSERT_TRUE(StepUntil([&] { return LocalStorage::ScbLocalWaterItemCount().Value() == 4; }));

    EXPECT_EQ(Player()["grass"].get<int>(), before + grams);
    EXPECT_EQ(LocalStorage::ScbWaterCount().Value(), before + grams);
    EXPECT_EQ(Text(kKettleText), std::to_string(before + grams) + "g");

    // The taken drop (still the first in the tree) flies straight at "endPos" for 0.75 s,
    // shrinking over the last quarter second, and is then gone.
    Ok({{"cmd", "frames"}, {"n", 30}});
    const engine::Json end = Rect(kEndPos);
    const engine::Json drop = Rect(kFirstDrop);
    auto centre = [](const engine::Json& rect, const char* x, const char* w) {
        return rect[x].get<double>() + rect[w].get<double>() / 2;
    };
    for (const auto& [x, w] : {std::pair{"x", "w"}, std::pair{"y", "h"}}) {
        const double from = centre(start, x, w);
        const double to = centre(end, x, w);
        EXPECT_NEAR(centre(drop, x, w), from + (to - from) * 2.0 / 3.0, 40.0) << x;
    }
    Ok({{"cmd", "frames"}, {"n", 20}});
    EXPECT_EQ(Ok({{"cmd", "find"}, {"path", kDrops}, {"all", true}})["objects"].size(), 4u);
}

TEST_F(WaterSupplyFlow, AnEmptyKettleOffersWaterForAVideoAndPaysIt) {
    Boot();  // makes the player
    Admin("/user/set", {{"device_id", device}, {"fields", {{"grass", 5}, {"total_feed_count", 10}}}});
    Boot();  // a second start: the login brings the 5 g
    EXPECT_EQ(Text(kKettleText), "5g");
    EXPECT_TRUE(Exists(kAddButton));
    EXPECT_TRUE(Exists(kAdBadge));

    // Watering with 5 g sends nothing; the kettle turns to its offer.
    const int feeds = Player()["total_feed_count"].get<int>();
    Ok({{"cmd", "click"}, {"path", kKettle}});
    Ok({{"cmd", "advance"}, {"seconds", 3.0}});
    EXPECT_EQ(Player()["total_feed_count"].get<int>(), feeds);

    Ok({{"cmd", "click"}, {"path", kAddButton}});
    ASSERT_TRUE(StepUntil([&] { return Exists(kItemAmount); }));
    const std::string offerText = Text(kItemAmount);  // "+ 42g"
    const int offer = std::stoi(offerText.substr(2));
    EXPECT_GE(offer, 30);
    EXPECT_LE(offer, 80);
    WatchTheVideo();
    ASSERT_TRUE(StepUntil([&] { return LocalStorage::ScbWaterCount().Value() == 5 + offer; }));
    EXPECT_EQ(Player()["grass"].get<int>(), 5 + offer);
    EXPECT_EQ(Text(kKettleText), std::to_string(5 + offer) + "g");
    EXPECT_FALSE(Exists(kAddButton));
    EXPECT_FALSE(Exists(kAdBadge));

    // The paid water waters the tree again.
    Ok({{"cmd", "frames"}, {"n", 40}});
    Ok({{"cmd", "click"}, {"path", kKettle}});
    ASSERT_TRUE(StepUntil([&] { return Player()["total_feed_count"].get<int>() == feeds + 1; }));
    Ok({{"cmd", "advance"}, {"seconds", 4.0}});  // the watering's lock and the pour end
    EXPECT_TRUE(Ok({{"cmd", "find"}, {"path", kKettle}})["objects"][0].value("interactable", false));
}

}  // namespace
}  // namespace startup_test
