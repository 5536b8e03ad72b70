// The cows page end to end: the headless client against the reference server, the page opened
// through the home screen (its land button and its first-milk-harvest sequence) or the UI
// manager, pressed through the automation driver; and its offscreen picture.
#include <gtest/gtest.h>

#include <string>

#include "client/game/cows/AddProductUI.h"
#include "client/game/home/GameUIView.h"
#include "client/server/GameConsts.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/ui/RectTransform.h"
#include "tests/client/game/FeaturePageFixture.h"

namespace startup_test {
namespace {

// Absolute paths from the page's root, for the automation driver: the number of cows waiting to be
// adopted, the adopt button and the guide finger.
constexpr const char* kNum = "//AddView/MainContent/showcase/num";
constexpr const char* kGet = "//AddView/MainContent/get";
constexpr const char* kFinger = "//AddView/MainContent/guideFinger";

// A row's collect button is named after the row's id, so Task(1, "1") is the button of row 1 and
// Task(1, "1/Text") its label.
std::string Task(int id, const std::string& child) {
    return "//AddView/MainContent/list/content/task" + std::to_string(id) + "/" + child;
}

// A test boots the client with Start(), sets the player's counters, and only then opens the page,
// from the home screen or with OpenPage(). Afterwards it clicks through the driver and polls with
// StepUntil, because replies from the server arrive some frames later.
class CowsPage : public FeaturePageFixture {
protected:
    // Null while the page is closed. The tests look it up anew each time and use null to tell that
    // the page has gone, so the pointer should not be kept across an adoption.
    AddProductUI* Page() { return dynamic_cast<AddProductUI*>(UIManager::Instance()->FindUI("AddView")); }

    // Waits for the page and its task rows.
    void WaitForTasks() {
        // The page can exist before its rows do, hence both conditions, with the null check first.
        // A failed ASSERT in a helper returns only from the helper; the calling test carries on.
        ASSERT_TRUE(StepUntil([&] { return Page() != nullptr && Page()->Items().size() == 4; }));
        Ok({{"cmd", "frames"}, {"n", 2}});
    }

    // Empty arguments are a case of their own: the finger stays as laid out, while true or false
    // sets it.
    void OpenPage(UIArgs args = {}) {
        UIManager::Instance()->OpenUIAsyncForget(AddProductUI::kPagePath, std::move(args));
        WaitForTasks();
    }
};

TEST_F(CowsPage, AFinishedTaskIsCollectedACowAdoptedAndTheHomeScreenShowsIt) {
    Start();
    // Exactly the first task's target of 50, which tests the boundary.
    SetPlayer({{"total_feed_count", 50}});
    Ok({{"cmd", "click"}, {"path", "//GameUIView/Pasture/lands/land1/addproduct"}});
    WaitForTasks();
    EXPECT_EQ(Text(kNum), "可领:0");
    EXPECT_FALSE(Interactable(kGet)) << "nothing to adopt yet";
    EXPECT_FALSE(Exists(kFinger)) << "opened without arguments: as laid out";
    struct Case {
        int id;
        const char* title;
        const char* button;
        bool interactable;
    };
    // Every row counts the same total of 50 against its own target, so only 50/50 can be
    // collected.
    for (const Case c :
         {Case{1, "累计浇水50次 50/50", "领取", true}, Case{2, "累计浇水200次 50/200", "未完成", false},
          Case{3, "累计浇水500次 50/500", "未完成", false}, Case{4, "累计浇水1000次 50/1000", "未完成", false}}) {
        const std::string btn = std::to_string(c.id);
        EXPECT_EQ(Text(Task(c.id, "title1")), c.title);
        EXPECT_EQ(Text(Task(c.id, "title2/num")), "1");
        EXPECT_EQ(Text(Task(c.id, btn + "/Text")), c.button) << c.title;
        EXPECT_EQ(Interactable(Task(c.id, btn)), c.interactable) << c.title;
    }

    Ok({{"cmd", "click"}, {"path", Task(1, "1")}});
    ASSERT_TRUE(StepUntil([&] { return Toasted("领取1头牛"); }));
    Ok({{"cmd", "frames"}, {"n", 2}});
    EXPECT_EQ(Text(kNum), "可领:1");
    EXPECT_TRUE(Interactable(kGet));
    EXPECT_FALSE(Exists(Task(1, "1"))) << "collected: the badge takes the button's place";
    EXPECT_TRUE(Exists(Task(1, "got")));
    EXPECT_EQ(Text(Task(2, "2/Text")), "未完成");

    Ok({{"cmd", "click"}, {"path", kGet}});
    // A successful adoption closes the page by itself, so its disappearance is the signal that the
    // request went through.
    ASSERT_TRUE(StepUntil([&] { return Page() == nullptr; }));
    Ok({{"cmd", "frames"}, {"n", 2}});
    const engine::Json player = Player();
    EXPECT_EQ(player["cow_count"], 1);
    EXPECT_EQ(player["adoptable_cows"], 0);
    ASSERT_FALSE(LocalStorage::cow_list().empty());
    EXPECT_EQ(LocalStorage::cow_list()[0].has_cow, 1);
    // The player record says 1 cow but the screen says 2: the label counts one more than
    // cow_count. The adopted cow appears as cow2, and land1, the first entry of cow_list, loses
    // its add button.
    EXPECT_EQ(Text("//GameUIView/CommonUI/CowInfo/cowNumText"), "当前奶牛2只");
    EXPECT_EQ(Text("//GameUIView/CommonUI/CowInfo/yiledText"), "牛奶产量7倍");
    EXPECT_TRUE(Exists("//GameUIView/Pasture/cow2"));
    EXPECT_FALSE(Exists("//GameUIView/Pasture/lands/land1/addproduct"));
}

TEST_F(CowsPage, TheFirstMilkHarvestOpensThePageWithTheFingerOnTheNewCow) {
    Start();
    ASSERT_TRUE(LocalStorage::IsFisrtHarvestMilk());
    GameUIView* home = GameUIView::Find();
    ASSERT_NE(home, nullptr);
    // Starts the home screen's sequence directly instead of playing up to a harvest. Nothing
    // awaits it, so the test polls for its effects.
    home->StartTask(&GameUIView::CheckFirstHarvestMilk).Forget();
    WaitForTasks();
    EXPECT_TRUE(Exists(kFinger));
    EXPECT_EQ(Text(kNum), "可领:1") << "the first harvest grants a cow to adopt";
    EXPECT_TRUE(Interactable(kGet));
    Ok({{"cmd", "click"}, {"path", kGet}});
    ASSERT_TRUE(StepUntil([&] { return Page() == nullptr; }));
    // Polled, because the home screen may update its label some frames after the page has closed.
    EXPECT_TRUE(StepUntil([&] { return Text("//GameUIView/CommonUI/CowInfo/cowNumText") == "当前奶牛2只"; }));
}

TEST_F(CowsPage, OpenedWithFalseTheFingerHides) {
    Start();
    OpenPage(UIArgs{false});
    EXPECT_FALSE(Exists(kFinger));
}

TEST_F(CowsPage, WithEveryLandTakenTheCountShowsButTheAdoptButtonKeepsItsState) {
    Start();
    SetPlayer({{"adoptable_cows", 2}});
    // The loop variable must be a reference: it writes to the stored lands themselves, and a copy
    // would leave them free.
    for (auto& land : LocalStorage::cow_list()) land.has_cow = 1;
    OpenPage();
    EXPECT_EQ(Text(kNum), "可领:2");
    // Two cows are waiting, and one is enough to enable the button elsewhere; here there is no
    // free land to put them on.
    EXPECT_FALSE(Interactable(kGet));
}

TEST_F(CowsPage, ACollectionLostOnTheNetworkSaysSoAndTheRowStays) {
    Start();
    SetPlayer({{"total_feed_count", 60}});
    OpenPage();
    // The address is replaced only after the page has loaded from the working server, so the
    // collection is the request that fails. The count of 60 is past the first target, which makes
    // row 1 collectable.
    GameConsts broken = GameConsts::Current();
    broken.SERVER_URL = "http://127.0.0.1:9";  // the discard port: nothing answers
    GameConsts::Install(broken);
    Ok({{"cmd", "click"}, {"path", Task(1, "1")}});
    ASSERT_TRUE(StepUntil([&] { return Toasted("网络错误，请稍后重试"); }));
    EXPECT_TRUE(Exists(Task(1, "1")));
    // Nothing is granted locally ahead of the server's answer.
    EXPECT_EQ(Text(kNum), "可领:0");
}

TEST_F(CowsPage, TheCowPageLooksAsCommitted) {
    Start(ClientMode::Offscreen);
    // A total of 230 passes the targets 50 and 200 but not 500 and 1000, so the picture holds both
    // kinds of row. One adoptable cow and the true argument add the enabled button and the finger.
    SetPlayer({{"total_feed_count", 230}, {"adoptable_cows", 1}});
    OpenPage(UIArgs{true});
    // The cow's idle loop and the finger's bob run on the clock; the picture shows them at rest.
    auto* showcase = Page()->GetGameObject().Find("MainContent/showcase/land/cow");
    ASSERT_NE(showcase, nullptr);
    showcase->GetComponent<engine::SkeletonAnimation>()->ClearAnimation();
    engine::KillTweens(*Page()->guideFinger);
    // Stopping the tween leaves the finger wherever the bob had taken it, so the position is set
    // by hand, and only after the tween can no longer overwrite it.
    dynamic_cast<engine::RectTransform&>(Page()->guideFinger->GetTransform()).SetAnchoredPosition({160, -24});
    HideAllBut("AddView");
    ExpectMatchesReference("tests/client/game/cows/references", "cow_page");
}

}  // namespace
}  // namespace startup_test
