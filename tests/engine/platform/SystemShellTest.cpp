/*
 * Covers the shell's clipboard and link opening in two situations. With SDL video off, copies and
 * opened addresses are just kept in lists that the tests read back. With video on, through SDL's
 * dummy driver, the clipboard is SDL's own and links go to a launcher found on PATH. The launcher
 * tests therefore replace PATH before opening anything, so no real browser starts.
 */
#include "engine/platform/SystemShell.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <thread>

#include "tests/engine/storage/ScopedEnv.h"
#include "tests/support/LogExpectations.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

using engine::testing::ReadBytes;
using engine::testing::ScopedEnv;
using engine::testing::TempFolder;

TEST(SystemShell, WithoutVideoCopiesAndOpensAreRecorded) {
    // Depends on SDL video being off, so a test that turns it on has to turn it off again.
    ASSERT_FALSE(SystemShell::ReachesDesktop());
    SystemShell shell;
    EXPECT_EQ(shell.GetClipboardText(), "");
    shell.SetClipboardText("AB12CD");
    shell.SetClipboardText("邀请码 XY");
    // The latest copy wins and its UTF-8 comes back unchanged, while CopiedTexts() keeps both in
    // order.
    EXPECT_EQ(shell.GetClipboardText(), "邀请码 XY");
    EXPECT_EQ(shell.CopiedTexts(), (std::vector<std::string>{"AB12CD", "邀请码 XY"}));

    EXPECT_TRUE(shell.OpenURL("http://127.0.0.1:8080/static/user-agreement.html"));
    EXPECT_TRUE(shell.OpenURL("https://example.test/static/privacy-policy.html?x=1"));
    EXPECT_EQ(shell.OpenedUrls(), (std::vector<std::string>{"http://127.0.0.1:8080/static/user-agreement.html",
                                                            "https://example.test/static/privacy-policy.html?x=1"}));
}

TEST(SystemShell, TextsThatAreNotAbsoluteUrlsAreRefused) {
    SystemShell shell;
    // An absolute URL needs a scheme that starts with a letter, followed by text without blanks or
    // control characters. A leading hyphen matters most, since a launcher could take the text for
    // an option.
    const char* refused[] = {
        "",
        "--help",
        "-http://x",
        "/static/user-agreement.html",
        "127.0.0.1/page",
        "1http://host",
        "ht tp://host",
        "http://host/a b",
        "http://host/\nsecond",
    };
    engine::test::ExpectLog(LogType::Error, "open URL: refused");
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(shell.OpenURL(url));
    }
    // One report for each of the nine entries above; adding an entry means raising this count.
    EXPECT_EQ(engine::test::CountLogged(LogType::Error, "open URL: refused"), 9);
    // A refused text never splits the log line it is reported in.
    EXPECT_EQ(engine::test::CountLogged(LogType::Error, "http://host/\\x0asecond"), 1);
    EXPECT_TRUE(shell.OpenedUrls().empty());
}

class SystemShellDesktopTest : public ::testing::Test {
protected:
    // The variable is needed just while SDL picks its driver, so it may go out of scope here. The
    // dummy driver needs no display. A failed assertion in SetUp() keeps the test body from
    // running.
    void SetUp() override {
        ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST_F(SystemShellDesktopTest, ClipboardGoesThroughSdl) {
    ASSERT_TRUE(SystemShell::ReachesDesktop());
    SystemShell shell;
    shell.SetClipboardText("AB12CD");
    // SDL hands out an allocated copy, which the caller must release with SDL_free().
    char* text = SDL_GetClipboardText();
    EXPECT_STREQ(text, "AB12CD");
    SDL_free(text);
    // Changes the clipboard behind the shell's back: reading must ask SDL, while the list of
    // copies keeps to those made through the shell.
    ASSERT_EQ(SDL_SetClipboardText("set elsewhere"), 0);
    EXPECT_EQ(shell.GetClipboardText(), "set elsewhere");
    EXPECT_EQ(shell.CopiedTexts(), std::vector<std::string>{"AB12CD"});
}

TEST_F(SystemShellDesktopTest, OpenUrlHandsTheUrlToTheDesktopLauncherAsOneArgument) {
    // A stand-in for the desktop's launcher that writes down the arguments it was given.
    TempFolder bin;
    std::filesystem::path log = bin.Path() / "arguments";
    // SDL runs a program of this name on Linux to open a URL.
    std::filesystem::path launcher = bin.Path() / "xdg-open";
    {
        // The block closes the script before it is run; Linux refuses to execute a file that is
        // still open for writing.
        std::ofstream script(launcher);
        // Brackets mark where each argument starts and ends: one argument prints [x], two print
        // [x][y].
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > '" << log.string() << "'\n";
    }
    ::chmod(launcher.c_str(), 0755);
    ScopedEnv path("PATH", bin.Path().string() + ":/usr/bin:/bin");

    SystemShell shell;
    // A shell would cut the text at & and run $(id), so its unchanged arrival shows that no shell
    // interprets it.
    const std::string url = "https://example.test/static/privacy-policy.html?a=1&b=$(id)";
    ASSERT_TRUE(shell.OpenURL(url));
    // The launcher runs detached from the game, so its note appears a little later.
    for (int i = 0; i < 500 && !std::filesystem::exists(log); ++i) {
        // Gives up after 500 waits of 10 ms, about five seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ReadBytes(log), "[" + url + "]");
    EXPECT_EQ(shell.OpenedUrls(), std::vector<std::string>{url});
}

// SDL reports success whether or not the launcher exists; without one the call fails and
// the log names the address.
TEST_F(SystemShellDesktopTest, WithoutABrowserLauncherOpenUrlFailsAndSaysSo) {
    TempFolder empty;
    // With an empty folder as the whole PATH, no launcher can be found.
    ScopedEnv path("PATH", empty.Path().string());
    SystemShell shell;
    engine::test::ExpectLog(LogType::Error, "no browser to open 'https://example.test/static/user-agreement.html'");
    EXPECT_FALSE(shell.OpenURL("https://example.test/static/user-agreement.html"));
}

}  // namespace
}  // namespace engine
