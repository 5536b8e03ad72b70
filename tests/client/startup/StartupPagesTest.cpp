// The input blocker's counting against a headless client, and the loading page's text and
// play-day arithmetic at their boundaries.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "client/framework/UIBlock.h"
#include "client/framework/UIManager.h"
#include "client/startup/ClientHost.h"
#include "client/startup/TermsPages.h"
#include "client/startup/UILoading.h"
#include "engine/audio/AudioMixer.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/core/Application.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UISystem.h"
#include "tests/support/LogExpectations.h"
#include "tests/support/TempFolder.h"

namespace {

// Fixture that starts a headless client on its own temporary folder before each test. The tests
// change the page through UIBlock's static calls, then see the effect through the host's
// automation driver.
class Blocker : public ::testing::Test {
protected:
    Blocker() {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the host is given its path.
        std::ofstream(folder.Path() / "settings.json")
            << R"({"SERVER_URL": "http://127.0.0.1:9/dev", "SERVER_TIME_URL": "http://127.0.0.1:9/dev/v1/now",)"
            << R"( "SIGN_KEY": "k3y5a1tk3y5a1tk3y5a1tk3y5a1t0001", "AES_KEY": "a3skeya3skeya3skeya3skeya3skey01"})";
        ClientHostOptions options;
        options.mode = ClientMode::Headless;
        options.settingsFile = folder.Path() / "settings.json";
        options.dataFolder = folder.Path() / "data";
        options.assetsFolder = std::filesystem::path(ORCHARD_SOURCE_DIR) / "assets";
        host = std::make_unique<ClientHost>(options);
        // The returned manager is not used; the call is made for its effect, ahead of the first
        // frame.
        UIManager::Instance();
        host->App().RunFrames(1);
    }

    // The driver's reply names in "hit" the path of the element that took the tap, or null when
    // nothing did.
    engine::Json Tap() { return host->Driver().Execute({{"cmd", "tap"}, {"x", 360}, {"y", 640}}); }

    // Declared before the host, so it is destroyed after it: the client shuts down while its
    // settings and data folder still exist.
    engine::testing::TempFolder folder;
    std::unique_ptr<ClientHost> host;
};

// The blocker keeps a count of open requests. Here it goes 0, 1, 2 with the requests and 1, 0 with
// the replies, and the page goes away at 0.
TEST_F(Blocker, OverlappingRequestsOpenOnePageThatClosesAfterTheLastReply) {
    UIBlock::OnRequest(false);
    EXPECT_FALSE(UIBlock::IsShowing()) << "a request without blocking";

    UIBlock::OnRequest(true);
    UIBlock* first = UIBlock::Instance();
    // An ASSERT, because the pointer is dereferenced below.
    ASSERT_NE(first, nullptr);
    UIBlock::OnRequest(true);
    EXPECT_EQ(UIBlock::Instance(), first) << "the second request reuses the open page";
    EXPECT_EQ(first->ShowCount(), 2);
    host->App().RunFrames(1);
    EXPECT_EQ(Tap().value("hit", std::string()), "UIRoot/Canvas_Top/UIBlock") << "the page takes the taps";

    // The count falls from 2 to 1, so the page must stay until the second reply.
    UIBlock::OnResponse(true);
    EXPECT_TRUE(UIBlock::IsShowing());
    UIBlock::OnResponse(true);
    EXPECT_FALSE(UIBlock::IsShowing());
    EXPECT_EQ(UIBlock::Instance(), nullptr);

    UIBlock::CloseBlock();  // a stray reply with nothing open
    EXPECT_FALSE(UIBlock::IsShowing());
    UIBlock::OpenBlock();
    EXPECT_EQ(UIBlock::Instance()->ShowCount(), 1) << "a reopened page counts from zero";
}

TEST_F(Blocker, ForceCloseEndsTheBlockWhateverTheCount) {
    // Three opens bring the count to 3, so a plain close would leave 2 and keep the page. One
    // ForceClose must end it.
    for (int i = 0; i < 3; ++i) UIBlock::OpenBlock();
    UIBlock::ForceClose();
    EXPECT_FALSE(UIBlock::IsShowing());
    host->App().RunFrames(2);
    EXPECT_TRUE(Tap()["hit"].is_null()) << "nothing is left to catch a tap";
    // Forcing a close with no page open must do nothing.
    UIBlock::ForceClose();
    EXPECT_FALSE(UIBlock::IsShowing());
}

// The same headless client, for what the client host sets up.
using ClientHostSetup = Blocker;

TEST_F(ClientHostSetup, TheWindowIsTitledWithTheGamesName) {
    EXPECT_EQ(engine::UISystem::Current()->GetRenderer().Title(), "快乐果园");
}

// Headless and offscreen runs play nothing, so they must not pay for a sound device: SDL's
// audio subsystem stays down while the host runs.
TEST(ClientHostSound, HeadlessAndOffscreenHostsUseASilentMixerWithoutSdlAudio) {
    // The folder and the host live inside the loop body, so the first client is gone before the
    // second mode starts. The mode is added to each check as a number to tell which pass failed.
    for (ClientMode mode : {ClientMode::Headless, ClientMode::Offscreen}) {
        engine::testing::TempFolder folder;
        std::ofstream(folder.Path() / "settings.json")
            << R"({"SERVER_URL": "http://127.0.0.1:9/dev", "SERVER_TIME_URL": "http://127.0.0.1:9/dev/v1/now",)"
            << R"( "SIGN_KEY": "k3y5a1tk3y5a1tk3y5a1tk3y5a1t0001", "AES_KEY": "a3skeya3skeya3skeya3skeya3skey01"})";
        ClientHostOptions options;
        options.mode = mode;
        options.settingsFile = folder.Path() / "settings.json";
        options.dataFolder = folder.Path() / "data";
        options.assetsFolder = std::filesystem::path(ORCHARD_SOURCE_DIR) / "assets";
        ClientHost host(options);
        host.App().RunFrames(3);
        EXPECT_TRUE(engine::AudioMixer::Current().IsSilent()) << static_cast<int>(mode);
        EXPECT_FALSE(engine::AudioMixer::Current().HasDevice()) << static_cast<int>(mode);
        // SDL answers with the bits of the asked subsystems that are up, so 0 means no audio. That
        // state belongs to the whole process, not to this host alone.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << static_cast<int>(mode);
    }
}

// A terms link on a machine without a browser launcher tells the player, and the log has the
// address (the desktop's launcher is what SDL hands the URL to).
TEST_F(ClientHostSetup, ATermsLinkWithoutABrowserIsToldToThePlayer) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    // SDL picks its video driver during this call, so the variable is needed just around it. The
    // dummy driver needs no display, and SDL_QuitSubSystem below pairs with this call.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ::unsetenv("SDL_VIDEODRIVER");
    const char* previous = std::getenv("PATH");
    // Copied at once, since the pointer from getenv may stop being valid when setenv changes the
    // variable. An unset PATH is saved as an empty string.
    const std::string savedPath = previous ? previous : "";
    ::setenv("PATH", (folder.Path() / "no-launcher-here").c_str(), 1);
    // The expectation is set before Open, the call that logs the error.
    engine::test::ExpectLog(engine::LogType::Error,
                            "no browser to open 'http://127.0.0.1:9/dev/static/user-agreement.html'");
    // PATH names a folder that was not created, so no launcher can be found through it. The old
    // value is put back straight after the call.
    TermsPages::Open(TermsPages::kUserAgreementPath);
    ::setenv("PATH", savedPath.c_str(), 1);
    host->App().RunFrames(2);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    engine::Json toasts = host->Driver().Execute({{"cmd", "toasts"}})["toasts"];
    // Stops here on an empty list, because back() needs at least one element.
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back()["text"], "无法打开浏览器，协议页面未能显示");
}

TEST(UILoadingText, ProgressIsTruncatedToWholePercent) {
    // 0.999 is the telling case: 99.9 percent is cut to 99, where rounding would show 100 before
    // loading has ended.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "<b><i>正在加载中 0%</i></b>"},
        {0.5f, "<b><i>正在加载中 50%</i></b>"},
        {0.999f, "<b><i>正在加载中 99%</i></b>"},
        {1.0f, "<b><i>正在加载中 100%</i></b>"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(UILoading::ProgressText(value), text) << value;
}

TEST(UILoadingText, PlayDaysCountWholeDaysSinceTheFirstLogin) {
    // Days are spans of 86400 seconds from the first login, not calendar dates: 86399 seconds
    // later a midnight has passed, yet the count is still 0. The last case is 259205 seconds,
    // which is 3 days and 5 seconds.
    const long long start = 1790000000;
    EXPECT_EQ(UILoading::PlayDays(start, start), 0);
    EXPECT_EQ(UILoading::PlayDays(start + 86399, start), 0);
    EXPECT_EQ(UILoading::PlayDays(start + 86400, start), 1);
    EXPECT_EQ(UILoading::PlayDays(start + 3 * 86400 + 5, start), 3);
}

}  // namespace
