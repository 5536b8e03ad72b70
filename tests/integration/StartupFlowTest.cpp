// The start-up as a player meets it: the headless client against the reference server,
// driven through the automation driver.
#include <gtest/gtest.h>

#include <functional>

#include "client/framework/UIManager.h"
#include "client/framework/Utility.h"
#include "client/game/LocalProperty.h"
#include "client/game/LocalStorage.h"
#include "client/server/GameConsts.h"
#include "client/startup/UILoading.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "tests/integration/StartupFixture.h"
#include "tests/support/LogExpectations.h"

namespace startup_test {
namespace {

// Runs the client's start-up from the loading page to the game scene and measures it in frames.
// The helpers wait for the page, then sample the bar and the active scene on each frame. The tests
// cover the first consent, a restart on the same data folder, a time service or login that fails,
// and a server value that is read again at each start. Settings that bend an address are written
// before StartClient, which otherwise fills in working ones. Storing the consent before Boot skips
// its popup.
constexpr const char* kAgree = "//UIPrivacyPopup/panel/agreeButton";
constexpr const char* kReload = "//UILoading/reloadBtn";

class StartupFlow : public StartupFixture {
protected:
    // Looked up on each call and not cached: there is none before the page exists, and a reload
    // replaces it.
    UILoading* Loading() { return App().Scenes().FindFirstObjectOfType<UILoading>(); }
    bool PopupOpen() { return UIManager::Instance() && UIManager::Instance()->FindUI("UIPrivacyPopup") != nullptr; }

    // Boots and steps until the loading page has been adopted; its frame.
    long long BootToLoadingPage() {
        // Waits for numTex as well as for the page, since the callers read the text through it at
        // once. The returned frame is the zero point for later timings.
        m_Host->Boot();
        EXPECT_TRUE(StepUntil([&] { return Loading() != nullptr && Loading()->numTex != nullptr; }));
        return Frame();
    }

    struct Timing {
        // Both stay at -1 until seen, so a caller can tell "never happened" from a real frame
        // number.
        long long fullBar = -1;    // first frame that showed 100%
        long long gameScene = -1;  // first frame with "GameScene" active
    };
    // Steps until "GameScene" is active, noting when the bar first read 100%.
    Timing StepToGameScene(const std::function<void()>& eachFrame = {}) {
        Timing timing;
        EXPECT_TRUE(StepUntil([&] {
            // Runs ahead of the checks, so the caller's probe also sees the frame on which the
            // game scene appears.
            if (eachFrame) eachFrame();
            // The page may be gone once the scene changes, hence the null test. The test for a
            // negative value keeps the first frame at 100% from being overwritten by later ones.
            if (UILoading* page = Loading();
                page && timing.fullBar < 0 && page->numTex->GetText() == "<b><i>正在加载中 100%</i></b>") {
                timing.fullBar = Frame();
            }
            // Noted after the bar in the same pass, so both may carry the same frame number;
            // callers therefore compare them with >=.
            if (ActiveScene() == "GameScene") timing.gameScene = Frame();
            return timing.gameScene >= 0;
        }));
        return timing;
    }
};

TEST_F(StartupFlow, FirstStartAsksConsentDecliningKeepsThePopupAgreeingRunsTheSequenceIntoTheGameScene) {
    StartClient();
    const long long created = BootToLoadingPage();
    EXPECT_EQ(Loading()->numTex->GetText(), "<b><i>正在加载中 0%</i></b>");

    // The consent is asked through a subscription that starts five frames after the page.
    Ok({{"cmd", "frames"}, {"n", 4}});
    EXPECT_FALSE(PopupOpen()) << "asked before the fifth frame";
    ASSERT_TRUE(StepUntil([&] { return Exists(kAgree); }));
    EXPECT_GE(Frame(), created + 5);

    Ok({{"cmd", "click"}, {"path", "//UIPrivacyPopup/panel/disagreeButton"}});
    ASSERT_TRUE(StepUntil([&] { return Toasted("您需要同意授权，才能继续使用本APP"); }));
    // Gives a popup that wrongly closes on declining the time to do so before it is looked for.
    Ok({{"cmd", "frames"}, {"n", 30}});
    EXPECT_TRUE(Exists(kAgree)) << "declining must leave the popup open";
    EXPECT_FALSE(LocalStorage::IsPrivacyAgree().Value());
    EXPECT_FLOAT_EQ(Loading()->Progress(), 0.0f) << "nothing runs before consent";

    // The terms links open the server's static pages in the system browser.
    Ok({{"cmd", "click"}, {"path", "//UIPrivacyPopup/panel/termButton"}});
    Ok({{"cmd", "frames"}, {"n", 40}});
    Ok({{"cmd", "click"}, {"path", "//UIPrivacyPopup/panel/privacyButton"}});
    auto opened = Ok({{"cmd", "opened"}});
    // Fatal, because the next lines index both entries; they are expected in the order of the
    // clicks.
    ASSERT_EQ(opened["urls"].size(), 2u);
    EXPECT_EQ(opened["urls"][0], BaseUrl() + "/static/user-agreement.html");
    EXPECT_EQ(opened["urls"][1], BaseUrl() + "/static/privacy-policy.html");

    Ok({{"cmd", "frames"}, {"n", 40}});
    Ok({{"cmd", "click"}, {"path", kAgree}});
    const long long agreed = Frame();
    const Timing timing = StepToGameScene();

    // The server answers within a few frames, yet the bar takes its three seconds.
    ASSERT_GE(timing.fullBar, 0) << "the bar never showed 100%";
    // The lower bound is 99% of three seconds at 60 frames, 178.2 cut to 178, less 2 frames of
    // tolerance: 176. The upper bound is 180 + 30 = 210.
    EXPECT_GE(timing.fullBar - agreed, static_cast<long long>(0.99 * 3.0 * 60) - 2);
    EXPECT_LE(timing.fullBar - agreed, 3 * 60 + 30);
    EXPECT_GE(timing.gameScene, timing.fullBar);
    EXPECT_FALSE(PopupOpen());

    // The fallbacks are chosen to fail the check: TotalPlayDay falls back to -1, so a missing key
    // is not taken for a stored 0.
    auto prefs = Ok({{"cmd", "prefs"}})["prefs"];
    EXPECT_EQ(prefs.value("isPrivacyAgree", 0), 1);
    EXPECT_EQ(prefs.value("token", std::string()).size(), 32u) << "the session token is stored";
    EXPECT_EQ(prefs.value("IsBornType", 0), 1) << "a new player has fewer than 10 waterings";
    EXPECT_EQ(prefs.value("TotalPlayDay", -1), 0);

    // The log writer's files hold this run's lines.
    Ok({{"cmd", "frames"}, {"n", 2}});
    const std::string log = ReadFile(DataDir() / "outLog.txt");
    EXPECT_NE(log.find("TotalPlayDay: 0\n\n"), std::string::npos) << log.substr(0, 400);
    EXPECT_NE(ReadFile(DataDir() / "outLogWarining.txt").find("logged in; fetching the pasture state\n"),
              std::string::npos);
}

TEST_F(StartupFlow, SecondStartSkipsThePopupAndStartsAnewLogFile) {
    StartClient();
    BootToLoadingPage();
    ASSERT_TRUE(StepUntil([&] { return Exists(kAgree); }));
    Ok({{"cmd", "click"}, {"path", kAgree}});
    StepToGameScene();
    // Kept to compare with the token after the restart; an equal value shows that the session was
    // resumed and not replaced.
    const std::string token = Ok({{"cmd", "prefs"}})["prefs"].value("token", std::string());

    // Stops the running client and builds another on the same data folder, so consent and token
    // carry over.
    StartClient();
    const long long created = BootToLoadingPage();
    // Read as soon as the page is up, before this run has written its own TotalPlayDay line.
    EXPECT_EQ(ReadFile(DataDir() / "outLog.txt").find("TotalPlayDay"), std::string::npos)
        << "the previous run's log must be gone";
    bool popupSeen = false;
    // Gathered over all frames, as a popup that opened and closed again would escape a single
    // check at the end.
    const Timing timing = StepToGameScene([&] { popupSeen = popupSeen || PopupOpen(); });
    EXPECT_FALSE(popupSeen);
    // Counted from the page and not from a click, so the five frames before the consent step are
    // added: 178 + 5 - 2 = 181.
    EXPECT_GE(timing.fullBar - created, static_cast<long long>(0.99 * 3.0 * 60) + 5 - 2);
    EXPECT_EQ(Ok({{"cmd", "prefs"}})["prefs"].value("token", std::string()), token) << "the stored session goes on";
}

TEST_F(StartupFlow, TimeServiceThatDoesNotAnswerGivesItsToastAndTheReloadButton) {
    engine::test::ExpectLog(engine::LogType::Error, "time service sync failed");
    engine::test::ExpectLog(engine::LogType::Error, "Couldn't connect");
    // Bends the time address alone; the game server stays reachable, so the failure comes from the
    // time service.
    WriteSettings(BaseUrl(), "http://127.0.0.1:9/v1/now");
    StartClient();
    LocalStorage::IsPrivacyAgree().SetValue(true);
    BootToLoadingPage();
    ASSERT_TRUE(StepUntil([&] { return Toasted("连接服务器失败，请检查网络连接"); }));
    ASSERT_TRUE(StepUntil([&] { return Exists(kReload); }));
    // 300 frames are five seconds at 60 per second, more than the bar's three, so a scene that was
    // not held back would have shown by now.
    Ok({{"cmd", "frames"}, {"n", 300}});
    EXPECT_EQ(ActiveScene(), "StartScene") << "the game scene stays held back";
    EXPECT_NE(ReadFile(DataDir() / "outLogError.txt").find("time service sync failed"), std::string::npos);
}

TEST_F(StartupFlow, FailedLoginToastsAndReloadStartsOverCleanly) {
    engine::test::ExpectLog(engine::LogType::Error, "=======");
    engine::test::ExpectLog(engine::LogType::Error, "404");
    // The server is reached but has nothing under this prefix, so the login fails on a 404 answer
    // and not on the connection.
    WriteSettings(BaseUrl() + "/missing", BaseUrl() + "/v1/now");
    StartClient();
    LocalStorage::IsPrivacyAgree().SetValue(true);
    BootToLoadingPage();
    ASSERT_TRUE(StepUntil([&] { return Toasted("登陆失败，请重试"); }));
    ASSERT_TRUE(StepUntil([&] { return Exists(kReload); }));
    EXPECT_FALSE(Loading()->IsLoginSuccess());
    EXPECT_EQ(Ok({{"cmd", "prefs"}})["prefs"].value("token", std::string()), "");

    // The server comes back; reload brings a new loading page that runs the whole sequence.
    GameConsts consts = GameConsts::Current();
    consts.SERVER_URL = BaseUrl();
    GameConsts::Install(consts);
    // Kept for comparing addresses only; after the reload this page must not be used through the
    // pointer.
    UILoading* first = Loading();
    Ok({{"cmd", "click"}, {"path", kReload}});
    ASSERT_TRUE(StepUntil([&] { return Loading() != nullptr && Loading() != first && Loading()->numTex; }));
    EXPECT_FALSE(Exists(kReload)) << "the new page starts without the reload button";
    const Timing timing = StepToGameScene();
    EXPECT_GE(timing.gameScene, timing.fullBar);
    // The reload has to replace the scenes, not stack new ones on those of the failed attempt.
    EXPECT_EQ(App().Scenes().LoadedScenes().size(), 1u);
    EXPECT_EQ(Ok({{"cmd", "prefs"}})["prefs"].value("token", std::string()).size(), 32u);
}

TEST_F(StartupFlow, BornTypeFollowsTheServersWateringCountAtEachStart) {
    StartClient();
    LocalStorage::IsPrivacyAgree().SetValue(true);
    BootToLoadingPage();
    StepToGameScene();
    const std::string device = Utility::GetDeviceId();
    // The two sides of the limit of 10: 9 waterings still give 1, 10 give 0. The second pass also
    // shows that a stored 1 is overwritten.
    for (const auto& [waterings, bornType] : {std::pair{9, 1}, std::pair{10, 0}}) {
        Admin("/user/set", {{"device_id", device}, {"fields", {{"total_feed_count", waterings}}}});
        // The count is changed on the server first and the client restarted after it, since the
        // type is worked out during the start.
        StartClient();
        BootToLoadingPage();
        StepToGameScene();
        EXPECT_EQ(Ok({{"cmd", "prefs"}})["prefs"].value("IsBornType", -1), bornType) << waterings << " waterings";
    }
}

}  // namespace
}  // namespace startup_test
