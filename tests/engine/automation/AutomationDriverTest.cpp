/*
 * Drives a small app with JSON commands and compares each answer with the state of that same app.
 * The fixture builds a popup over a default canvas, and its helpers pass one command to the driver
 * and check whether it was accepted or refused. Game time moves as commands or RunFrames step it,
 * so waits and timers are counted in frames, and two tests check that stepping slows to wall time
 * while a load is pending. The last tests send whole lines through pipes and a loopback socket,
 * where the order of opening, closing and joining decides whether they end.
 */
#include "engine/automation/AutomationDriver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "engine/assets/AssetLoader.h"
#include "engine/async/FrameScheduler.h"
#include "engine/automation/AutomationHooks.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Services.h"
#include "engine/log/Debug.h"
#include "engine/platform/SystemShell.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/InputField.h"
#include "tests/engine/ui/UIFixture.h"

namespace engine {
namespace {

// UIRoot/Canvas_Popup/UIPrivacyPopup with an agree button, a title and an input field, and
// a default canvas below it with a button the popup covers.
class AutomationDriverTest : public test::UIFixture {
protected:
    AutomationDriverTest() {
        root = GameObject::Create("UIRoot");
        auto base = MakeCanvas("Canvas_Default");
        base->SetParent(root.get());
        auto popupCanvas = MakeCanvas("Canvas_Popup", "Popup");
        popupCanvas->SetParent(root.get());
        // Behind is 600 by 1000 and the popup 600 by 800 around the same centre, so a press on the
        // middle of Behind meets the popup first.
        hidden = MakeButton("Behind", *base, {0, 0}, {600, 1000});

        popup = MakeImage("UIPrivacyPopup", *popupCanvas, {0, 0}, {600, 800});
        popup->GetGameObject().AddComponent<GraphicRaycaster>();
        agree = MakeButton("agreeButton", popup->GetGameObject(), {0, -300}, {300, 90});
        auto label = MakeRect("Label", agree->GetGameObject(), {0, 0}, {300, 90})->AddComponent<Text>();
        label->SetText("<b>同意</b>");
        // The label must not take the hit itself: the click test expects the answer's "hit" to
        // name agreeButton, not its child.
        label->raycastTarget = false;
        title = MakeRect("Title", popup->GetGameObject(), {0, 300}, {500, 80})->AddComponent<Text>();
        title->SetText("用户协议与隐私政策");
        title->raycastTarget = false;
        auto box = MakeImage("InviteCode", popup->GetGameObject(), {0, 0}, {400, 80});
        field = box->GetGameObject().AddComponent<InputField>();
        // The limit is what cuts the typed text in the TypeEntersTextThroughTextInput test.
        field->characterLimit = 6;
        auto fieldText = MakeRect("Text", box->GetGameObject(), {0, 0}, {380, 60})->AddComponent<Text>();
        fieldText->raycastTarget = false;
        field->textComponent = fieldText;
        agree->onClick.Add([this] { ++agreed; });
        app.RunFrames(1);
    }

    Json Run(Json request) { return driver.Execute(request); }
    // Runs a command that must succeed. The check does not stop the test, and on failure the whole
    // answer is printed, with the driver's own error in it.
    Json Ok(Json request) {
        Json answer = Run(request);
        EXPECT_TRUE(answer["ok"].get<bool>()) << DumpCompact(answer);
        return answer;
    }
    // Runs a command that must be refused and returns its message. An answer without "error" gives
    // an empty string, so a caller's search for a phrase fails as an ordinary expectation instead
    // of throwing.
    std::string Error(Json request) {
        Json answer = Run(request);
        EXPECT_FALSE(answer["ok"].get<bool>()) << DumpCompact(answer);
        return answer.value("error", std::string());
    }

    AutomationDriver driver{app};
    std::shared_ptr<GameObject> root;
    std::shared_ptr<Image> popup;
    std::shared_ptr<Button> agree;
    std::shared_ptr<Button> hidden;
    std::shared_ptr<Text> title;
    std::shared_ptr<InputField> field;
    // Counts the presses that reached the button's handler, which shows both that a click arrived
    // and that a refused one pressed nothing.
    int agreed = 0;
};

// Each line goes through HandleLine on the same driver, so a failure that left it in a bad state
// would show in the cases after it, and in the valid command at the end.
TEST_F(AutomationDriverTest, BadLinesGetErrorAnswersAndTheDriverGoesOn) {
    struct Case {
        std::string line;
        std::string expectedId;
        std::string errorPart;
    };
    for (const Case& c : std::vector<Case>{{"not json", "null", "not a JSON line"},
                                           {"[1,2]", "null", "must be a JSON object"},
                                           {R"({"id": 3})", "3", "\"cmd\""},
                                           {R"({"id": "a", "cmd": "fly"})", "\"a\"", "unknown command \"fly\""},
                                           {R"({"id": 4, "cmd": "click"})", "4", "\"path\" must be a string"},
                                           {R"({"id": 5, "cmd": "click", "path": "a//"})", "5", "ends with"}}) {
        Json answer = ParseJson(driver.HandleLine(c.line));
        // Comparing the dumped form lets one string field cover ids of different types: a missing
        // id is null, a number stays 3, and a string keeps its quotes as "a".
        EXPECT_EQ(DumpCompact(answer["id"]), c.expectedId) << c.line;
        EXPECT_FALSE(answer["ok"].get<bool>()) << c.line;
        EXPECT_NE(answer["error"].get<std::string>().find(c.errorPart), std::string::npos) << answer["error"];
    }
    // A blank line is no request, so it gets an empty string rather than an error answer.
    EXPECT_EQ(driver.HandleLine("   "), "");
    EXPECT_EQ(ParseJson(driver.HandleLine(R"({"id":9,"cmd":"frames","n":2})"))["ok"], true);
}

// Whatever bytes a script sends, the answer is one short line of valid JSON: the error quotes
// a bounded, escaped excerpt, never raw bytes or the JSON library's own prefix.
TEST_F(AutomationDriverTest, HostileLinesGetShortValidAnswers) {
    struct Case {
        std::string line;
        std::string errorPart;
    };
    // In order: a byte that is never valid UTF-8, a character cut after two of its three bytes, an
    // unclosed string of 900000 letters, and a NUL and an escape character that arrive as legal
    // JSON escapes. The last two parse without trouble, so the escaping has to be done where the
    // error text is built, not only for parse errors.
    const std::vector<Case> cases{
        {"\xff", "\\xff"},
        {R"({"id":1,"cmd":"text","path":")"
         "\xe4\xb8"
         R"("})",
         "UTF-8"},
        {"{\"a\":\"" + std::string(900000, 'x'), "bytes in all"},
        {R"({"id":2,"cmd":"fly\u0000away"})", "fly\\x00away"},
        {R"({"id":3,"cmd":"text","path":"//\u001b[2J"})", "\\x1b[2J"},
    };
    for (const auto& c : cases) {
        std::string line = driver.HandleLine(c.line);
        // The bound covers the whole answer, so the 900000-letter line cannot be echoed back; its
        // error gives the size instead.
        EXPECT_LT(line.size(), 700u) << line.substr(0, 700);
        Json answer = ParseJson(line);
        EXPECT_EQ(answer["ok"], false) << line;
        EXPECT_NE(answer["error"].get<std::string>().find(c.errorPart), std::string::npos) << line;
        EXPECT_EQ(line.find("json.exception"), std::string::npos) << line;
    }
}

// Numbers out of range are refused with the member's name: a huge count would run for hours
// or wrap in a cast, a fraction would be cut to another number.
TEST_F(AutomationDriverTest, MembersAreCheckedAndNamedInTheError) {
    struct Case {
        Json request;
        std::string errorPart;
    };
    // The values fail in different ways: 1e10 does not fit a 32-bit int, 1e20 does not fit a
    // 64-bit one, 1e39 is beyond the largest float, 2.7 is not whole, and others have the wrong
    // type, are missing or exclude each other.
    const std::vector<Case> cases{
        {{{"cmd", "frames"}, {"n", 1e9}}, "\"n\" must be a whole number from 0 to 216000"},
        {{{"cmd", "frames"}, {"n", 1e10}}, "\"n\""},
        {{{"cmd", "frames"}, {"n", 2.7}}, "\"n\" must be a whole number"},
        {{{"cmd", "frames"}, {"n", "3"}}, "\"n\""},
        {{{"cmd", "wait"}, {"path", "//a"}, {"timeout", 1e308}}, "\"timeout\" must be a number from 0 to 3600"},
        {{{"cmd", "advance"}, {"seconds", 3.7e7}}, "\"seconds\""},
        {{{"cmd", "advance"}}, "\"seconds\""},
        {{{"cmd", "log"}, {"count", 1e20}}, "\"count\" must be a whole number from 0 to 1000"},
        {{{"cmd", "log"}, {"level", 5}}, "\"level\""},
        {{{"cmd", "tap"}, {"x", 1e39}, {"y", 0}}, "\"x\""},
        {{{"cmd", "drag"}, {"x", 1}, {"y", 1}, {"frames", 0}}, "\"frames\""},
        {{{"cmd", "find"}, {"text", "同意"}, {"all", "yes"}}, "\"all\" must be true or false"},
        {{{"cmd", "find"}, {"text", "同意"}, {"contains", 1}}, "\"contains\""},
        {{{"cmd", "wait"}, {"path", "//a"}, {"text", "b"}}, "not both \"path\" and \"text\""},
        {{{"cmd", "find"}, {"path", "//a"}, {"component", "Button"}}, "not both \"path\" and \"component\""},
    };
    // Taken before the loop and compared after it: a command must be checked before it steps
    // anything, or a refused "frames" or "wait" would already have moved the game.
    long long frame = app.Frame().frameCount;
    for (const auto& c : cases) {
        std::string error = Error(c.request);
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << DumpCompact(c.request) << " -> " << error;
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
    }
    EXPECT_EQ(app.Frame().frameCount, frame) << "no refused command stepped a frame";
}

// The handler's count is checked next to the answers. Two clicks succeed, one by full path and one
// by a "//" search; then the button is refused as covered, missing, not interactable and inactive
// in turn, and the count must stay at 2.
TEST_F(AutomationDriverTest, ClickGoesThroughTheEventSystemAndRefusesWhatAPlayerCouldNotPress) {
    Json answer = Ok({{"id", 1}, {"cmd", "click"}, {"path", "UIRoot/Canvas_Popup/UIPrivacyPopup/agreeButton"}});
    EXPECT_EQ(agreed, 1);
    EXPECT_EQ(answer["id"], 1);
    EXPECT_EQ(answer["hit"], "UIRoot/Canvas_Popup/UIPrivacyPopup/agreeButton");
    Ok({{"cmd", "click"}, {"path", "//UIPrivacyPopup//agreeButton"}});
    EXPECT_EQ(agreed, 2);

    EXPECT_NE(Error({{"cmd", "click"}, {"path", "//Behind"}}).find("covered by \"UIRoot/Canvas_Popup/UIPrivacyPopup"),
              std::string::npos);
    EXPECT_NE(Error({{"cmd", "click"}, {"path", "//nothing"}}).find("no object matches"), std::string::npos);
    agree->SetInteractable(false);
    EXPECT_NE(Error({{"cmd", "click"}, {"path", "//agreeButton"}}).find("not interactable"), std::string::npos);
    // Made interactable again, so that the next refusal can come only from the object being
    // inactive.
    agree->SetInteractable(true);
    agree->GetGameObject().SetActive(false);
    EXPECT_NE(Error({{"cmd", "click"}, {"path", "//agreeButton"}}).find("inactive"), std::string::npos);
    EXPECT_EQ(agreed, 2);

    // With the popup gone, the button below takes taps.
    popup->GetGameObject().SetActive(false);
    app.RunFrames(1);
    // The screen is 720 by 1280, so this is its centre, where both the popup and Behind lie.
    // Unlike click, tap names a point and reports whatever was hit there.
    Json tap = Ok({{"cmd", "tap"}, {"x", 360}, {"y", 640}});
    EXPECT_EQ(tap["hit"], "UIRoot/Canvas_Default/Behind");
}

TEST_F(AutomationDriverTest, DumpFindAndTextDescribeWhatIsOnScreen) {
    Json tree = Ok({{"cmd", "dump"}, {"path", "//agreeButton"}})["tree"];
    ASSERT_EQ(tree.size(), 1u);
    const Json& button = tree[0];
    EXPECT_EQ(button["active"], true);
    EXPECT_EQ(button["interactable"], true);
    EXPECT_EQ(button["children"][0]["text"], "同意");  // markup removed
    // Rects are in screen pixels from the top left, with y growing downwards. The button sits 300
    // below the centre (360, 640), so its centre is (360, 940); taking off half of 300 by 90 gives
    // the corner (210, 895).
    EXPECT_EQ(button["rect"], (Json{{"x", 210.0}, {"y", 895.0}, {"w", 300.0}, {"h", 90.0}}));
    auto components = button["components"];
    EXPECT_NE(std::find(components.begin(), components.end(), "Button"), components.end());

    EXPECT_EQ(Ok({{"cmd", "find"}, {"text", "用户协议与隐私政策"}})["objects"][0]["path"],
              "UIRoot/Canvas_Popup/UIPrivacyPopup/Title");
    EXPECT_EQ(Ok({{"cmd", "find"}, {"text", "隐私"}, {"contains", true}})["objects"][0]["name"], "Title");
    EXPECT_EQ(Ok({{"cmd", "find"}, {"component", "InputField"}})["objects"][0]["name"], "InviteCode");
    // Both agreeButton and Behind count: find looks at the objects themselves, and being covered
    // by the popup does not leave one out.
    EXPECT_EQ(Ok({{"cmd", "find"}, {"component", "Button"}, {"all", true}})["objects"].size(), 2u);
    EXPECT_NE(Error({{"cmd", "find"}, {"text", "不存在"}}).find("nothing matches"), std::string::npos);
    // Asked about the button, the command answers with the text of its child label, without the
    // bold tags.
    EXPECT_EQ(Ok({{"cmd", "text"}, {"path", "//agreeButton"}})["text"], "同意");
}

// A record carries the text twice: "text" is what was set and "lines" is what the player sees. At
// size 40 the 25 characters need about 1000 units if each is as wide as it is high, twice the
// box's 500, so the drawn line is cut and ends in an ellipsis.
TEST_F(AutomationDriverTest, RecordsOfLabelsHoldTheLinesAsDrawn) {
    title->fontSize = 40;
    title->SetText("用户协议与隐私政策，请您仔细阅读并同意后再开始游戏");
    app.RunFrames(1);
    Json record = Ok({{"cmd", "find"}, {"path", "//Title"}})["objects"][0];
    EXPECT_EQ(record["text"], "用户协议与隐私政策，请您仔细阅读并同意后再开始游戏") << "the whole text";
    ASSERT_EQ(record["lines"].size(), 1u) << DumpCompact(record);
    std::string shown = record["lines"][0];
    EXPECT_TRUE(shown.ends_with("…")) << shown;
    EXPECT_TRUE(shown.starts_with("用户协议与隐私政策")) << shown;
}

TEST_F(AutomationDriverTest, TypeEntersTextThroughTextInput) {
    std::string ended;
    field->onEndEdit.Add([&](const std::string& text) { ended = text; });
    // The limit of 6 counts characters, not bytes: two Chinese characters and "AB12" fit, though
    // they take 10 bytes in UTF-8, and "34" is dropped.
    EXPECT_EQ(Ok({{"cmd", "type"}, {"path", "//InviteCode"}, {"text", "邀请AB1234"}})["text"], "邀请AB12");
    // The command also ends the edit, so listeners get the final, already cut text and the field
    // is left without focus.
    EXPECT_EQ(ended, "邀请AB12");
    EXPECT_FALSE(field->IsFocused());
    EXPECT_NE(Error({{"cmd", "type"}, {"path", "//Title"}, {"text", "x"}}).find("no input field"), std::string::npos);
}

TEST_F(AutomationDriverTest, WaitEndsWhenTheConditionHoldsOrSaysWhatWasSeen) {
    auto later = MakeImage("Later", popup->GetGameObject(), {0, 0}, {10, 10});
    later->GetGameObject().SetActive(false);
    // The timer runs on the app's scheduler, so it fires while the wait command steps frames. It
    // holds a reference to a local, which is still alive because the wait returns within this
    // test.
    app.Scheduler().ScheduleTimer(TimeKind::Unscaled, 0.5, 0, [&] { later->GetGameObject().SetActive(true); });
    Json waited = Ok({{"cmd", "wait"}, {"path", "//Later"}, {"timeout", 2}});
    // Half a second at 60 frames a second is 30 frames; the slack of 2 allows for the frame in
    // which the timer fires and the one in which the wait notices.
    EXPECT_NEAR(waited["frames"].get<int>(), 30, 2);

    // A timed-out wait for a text lists texts that were on screen, here the title, so a script's
    // author can see what was there instead.
    std::string error = Error({{"cmd", "wait"}, {"text", "奖励"}, {"timeout", 0.5}});
    EXPECT_NE(error.find("timed out"), std::string::npos);
    EXPECT_NE(error.find("用户协议与隐私政策"), std::string::npos);
    EXPECT_NE(Error({{"cmd", "wait"}, {"path", "//Nowhere"}, {"timeout", 0.1}}).find("no object matches"),
              std::string::npos);
    // The wait compares the text as shown: with the colour tag removed, the two halves join into
    // the phrase asked for.
    title->SetText("恭喜<color=#ff6000>获得</color>");
    Ok({{"cmd", "wait"}, {"text", "恭喜获得"}, {"timeout", 0.1}});
}

TEST_F(AutomationDriverTest, FramesAdvanceAndSceneReportTheClock) {
    long long before = app.Frame().frameCount;
    EXPECT_EQ(Ok({{"cmd", "frames"}, {"n", 3}})["frame"], before + 3);
    double start = app.Frame().unscaledTime;
    Ok({{"cmd", "advance"}, {"seconds", 2}});
    // Two seconds must be hit almost exactly, so the steps have to add up to the time asked for
    // and not overshoot by a frame.
    EXPECT_NEAR(app.Frame().unscaledTime - start, 2.0, 1e-6);
    Json scenes = Ok({{"cmd", "scene"}});
    EXPECT_EQ(scenes["active"], app.Scenes().ActiveScene().Name());
    EXPECT_NE(Error({{"cmd", "advance"}, {"seconds", -1}}).find("seconds"), std::string::npos);
}

TEST_F(AutomationDriverTest, ReportsTheLayersRegisteredAsServices) {
    // The driver was built before any of these services was provided. It has to look them up when
    // a command runs, which is why the same commands fail here and succeed below.
    EXPECT_NE(Error({{"cmd", "prefs"}}).find("no stored settings"), std::string::npos);
    EXPECT_NE(Error({{"cmd", "toasts"}}).find("no toasts"), std::string::npos);
    EXPECT_NE(Error({{"cmd", "opened"}}).find("no system shell"), std::string::npos);

    // The process id keeps test processes that run at the same time out of each other's folder.
    auto folder = std::filesystem::temp_directory_path() / ("automation-prefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto settings = std::make_shared<StoredSettings>(folder / "settings.db");
    settings->SetInt("GuideStep", 3);
    settings->SetString("NickName", "小明");
    app.Services().Provide(settings);
    auto shell = std::make_shared<SystemShell>();
    shell->SetClipboardText("INVITE42");
    app.Services().Provide(shell);
    auto hooks = std::make_shared<AutomationHooks>();
    app.Services().Provide(hooks);
    app.RunFrames(1);
    hooks->RecordToast("网络异常");

    Json prefs = Ok({{"cmd", "prefs"}})["prefs"];
    EXPECT_EQ(prefs["GuideStep"], 3);
    EXPECT_EQ(prefs["NickName"], "小明");
    EXPECT_EQ(Ok({{"cmd", "opened"}})["clipboard"], Json::array({"INVITE42"}));
    Json toasts = Ok({{"cmd", "toasts"}})["toasts"];
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]["text"], "网络异常");
    // The toast was recorded after the last RunFrames, and the commands in between only read, so
    // the frame count has not moved since.
    EXPECT_EQ(toasts[0]["frame"], app.Frame().frameCount);
    // A toast recorded before the wait began still satisfies it, so a script need not start
    // waiting before the toast appears.
    Ok({{"cmd", "wait"}, {"toast", "网络异常"}, {"timeout", 0.1}});

    // What JSON cannot carry as it is (the store reads SQL NULL as NaN) is still answered,
    // and the answer says what could not be shown.
    settings->SetFloat("Volume", std::nanf(""));
    settings->SetFloat("Far", INFINITY);
    settings->SetString("Broken", "ab\xff");
    // Sent as a line rather than through Run, so the answer is really turned into text and parsed
    // again; NaN and broken UTF-8 do their harm in that step.
    Json answer = ParseJson(driver.HandleLine(R"({"id":1,"cmd":"prefs"})"));
    ASSERT_EQ(answer["ok"], true) << DumpCompact(answer);
    EXPECT_TRUE(answer["prefs"]["Volume"].is_null());
    EXPECT_EQ(answer["unshown"]["Volume"], "NaN");
    EXPECT_EQ(answer["unshown"]["Far"], "Infinity");
    // The stray byte is replaced by U+FFFD, whose UTF-8 form is ef bf bd, and the readable part
    // before it is kept.
    EXPECT_EQ(answer["prefs"]["Broken"], "ab\xef\xbf\xbd");
    EXPECT_NE(answer["unshown"]["Broken"].get<std::string>().find("not UTF-8"), std::string::npos);
    EXPECT_EQ(answer["prefs"]["GuideStep"], 3);
    // The service entry and the local pointer are both given up before the folder with the
    // database is deleted.
    app.Services().Remove<StoredSettings>();
    settings.reset();
    std::filesystem::remove_all(folder);
}

// Holds back every other open of a file with a write lease: the kernel keeps the opener
// waiting until the lease is given up (or the lease break time, 45 s by default, runs out),
// which is a file read as slow as the test wants. SIGIO is ignored while it lives: the kernel
// tells the lease holder of a waiting open with it, and by default it ends the process.
class HeldFile {
public:
    explicit HeldFile(const std::filesystem::path& path) : m_PreviousSigio(std::signal(SIGIO, SIG_IGN)) {
        // The kernel grants a write lease only while nobody else has the file open, so this must
        // come before the load starts. A failure is kept as text instead of thrown, and the test
        // asserts that it is empty.
        m_Fd = ::open(path.c_str(), O_RDONLY);
        if (m_Fd < 0 || ::fcntl(m_Fd, F_SETLEASE, F_WRLCK) != 0) m_Error = std::strerror(errno);
    }
    ~HeldFile() {
        // The lease goes first and the old SIGIO handler comes back after it, so no lease signal
        // can reach a handler that would end the process.
        Release();
        std::signal(SIGIO, m_PreviousSigio);
    }
    // A copy would close the same descriptor a second time and restore the signal handler twice.
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    const std::string& Error() const { return m_Error; }
    // Closing the descriptor gives up the lease, and the waiting open goes on.
    void Release() {
        if (m_Fd >= 0) ::close(m_Fd);
        // Lets the test release early and the destructor release again without closing a
        // descriptor number that may have been reused.
        m_Fd = -1;
    }

private:
    void (*m_PreviousSigio)(int);
    int m_Fd = -1;
    std::string m_Error;
};

// Waits for the load and then writes its text into the label, which makes the end of the load
// visible to a "wait" command. The parameters are taken by value so that they live in the
// coroutine across the suspension; an asset that is not text leaves the label as it was.
Task<> ShowText(Task<std::shared_ptr<Asset>> load, std::shared_ptr<Text> label) {
    std::shared_ptr<Asset> asset = co_await load;
    if (auto text = std::dynamic_pointer_cast<TextAsset>(asset)) label->SetText(text->Text());
}

TEST_F(AutomationDriverTest, SteppingKeepsToWallTimeWhileAFileLoadIsPending) {
    auto folder = std::filesystem::temp_directory_path() / ("automation-assets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Slow");
    // The stream is a temporary, closed at the end of this statement. Were it still open for
    // writing, the lease below would be refused.
    std::ofstream(folder / "Slow/notice.txt") << "公告已更新";
    AssetLoader& loader = AssetLoader::Install(app, AssetLoaderOptions{folder, folder});
    HeldFile held(folder / "Slow/notice.txt");
    ASSERT_EQ(held.Error(), "") << "no lease on the test file";
    Task<> shown = ShowText(loader.LoadAsync("Slow/notice.txt"), title);

    // Each command must take at least as long on the wall clock as it moved game time.
    const Json heldBack[] = {
        {{"cmd", "advance"}, {"seconds", 0.25}},
        {{"cmd", "frames"}, {"n", 15}},
        {{"cmd", "wait"}, {"text", "公告已更新"}, {"timeout", 0.25}},
    };
    // Each request moves the game by 0.25 s, for "frames" as 15 frames of 1/60 s. Without the
    // slowdown they would finish in a fraction of that on the wall clock and a script's timeout
    // would run out before the disk had a chance.
    for (const Json& request : heldBack) {
        double gameStart = app.Frame().unscaledTime;
        auto wallStart = std::chrono::steady_clock::now();
        Json answer = Run(request);
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        double game = app.Frame().unscaledTime - gameStart;
        // The wait must fail, since the file is still held back and its text cannot be on the
        // label yet.
        EXPECT_EQ(answer["ok"], request["cmd"] != "wait") << DumpCompact(answer);
        EXPECT_GE(game, 0.25 - 1e-6) << request["cmd"];
        EXPECT_GE(wall, game - 1e-3) << request["cmd"] << " ran past the pending load";
    }
    // Shows that the load was pending through all three commands, without which the times measured
    // above would prove nothing.
    EXPECT_FALSE(shown.IsCompleted());
    EXPECT_EQ(loader.PendingLoads(), 1u);

    held.Release();
    // The reading now goes on outside the game's own clock, so the time limit is generous; the
    // wait ends as soon as the text shows.
    Ok({{"cmd", "wait"}, {"text", "公告已更新"}, {"timeout", 10}});
    EXPECT_TRUE(shown.IsSucceeded());
    EXPECT_EQ(loader.PendingLoads(), 0u);
    std::filesystem::remove_all(folder);
}

TEST_F(AutomationDriverTest, SteppingKeepsToWallTimeWhileASceneLoadPrepares) {
    // The scene's preparation (its file reads, in the game) waits on its worker thread until
    // the test lets it go, or 10 s pass, so that a failing test cannot hang on the join.
    std::promise<void> release;
    // The preparation is stored in a copyable function, and a plain future cannot be copied, so
    // the lambda captures a shared one.
    std::shared_future<void> released = release.get_future().share();
    auto prepare = [released](const std::function<void(float)>&) { released.wait_for(std::chrono::seconds(10)); };
    app.Scenes().RegisterScene("Slow", SceneRecipe{prepare, [](Scene&) {}});
    auto load = app.Scenes().LoadSceneAsync("Slow", LoadSceneMode::Additive);
    // Keeps the load from activating once it is prepared, which lets the test tell "still
    // preparing" from "prepared but waiting".
    load->SetAllowSceneActivation(false);
    EXPECT_EQ(app.Scenes().PreparingLoads(), 1u);

    double gameStart = app.Frame().unscaledTime;
    auto wallStart = std::chrono::steady_clock::now();
    Ok({{"cmd", "advance"}, {"seconds", 0.25}});
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    EXPECT_GE(wall, app.Frame().unscaledTime - gameStart - 1e-3) << "ran past the preparing scene";

    // Prepared but held back from activating, nothing is on its way any more.
    release.set_value();
    Ok({{"cmd", "frames"}, {"n", 1}});
    // The worker finishes at a moment of its own, so the test steps up to 600 frames until
    // progress reaches 0.9, where a load that may not activate stays. By then it no longer counts
    // as preparing, yet it is not done.
    ASSERT_TRUE(app.RunUntil([&] { return load->Progress() >= 0.9f; }, 600));
    EXPECT_EQ(app.Scenes().PreparingLoads(), 0u);
    EXPECT_FALSE(load->IsDone());
    load->SetAllowSceneActivation(true);
    // One frame after activation is allowed, the scene must be loaded and listed.
    Ok({{"cmd", "frames"}, {"n", 1}});
    Json listed = Ok({{"cmd", "scene"}})["scenes"];
    EXPECT_TRUE(load->IsDone());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Slow"), listed.end()) << DumpCompact(listed);
}

TEST_F(AutomationDriverTest, LogKeepsRecentLinesByLevel) {
    Debug::Log("plain line");
    Debug::LogWarning("careful line");
    // The count takes the newest lines and returns them oldest first, so whatever was logged while
    // the fixture was set up does not get in the way.
    Json all = Ok({{"cmd", "log"}, {"count", 2}})["lines"];
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["text"], "plain line");
    EXPECT_EQ(all[1]["level"], "Warning");
    Json warnings = Ok({{"cmd", "log"}, {"level", "Warning"}})["lines"];
    for (const auto& line : warnings) EXPECT_NE(line["level"], "Log");
}

// A line past 1 MiB is answered once with an error and skipped; the next line is served.
TEST_F(AutomationDriverTest, AnOverlongLineIsRefusedWithoutBeingKept) {
    int requests[2], answers[2];
    ASSERT_EQ(::pipe(requests), 0);
    ASSERT_EQ(::pipe(answers), 0);
    // The script is over 3 MiB, more than a pipe holds, so writing it from this thread would block
    // before ServeLines began to read. The thread closes its end when done, and that end of input
    // is what makes ServeLines return, as there is no "quit".
    std::thread writer([fd = requests[1]] {
        std::string script = std::string(3 << 20, 'x') + "\n" + R"({"id":2,"cmd":"scene"})" + "\n";
        for (size_t sent = 0; sent < script.size();) {
            // A write to a pipe may take only part of the data, so the loop goes on from where the
            // last one stopped.
            ssize_t n = ::write(fd, script.data() + sent, script.size() - sent);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        ::close(fd);
    });
    driver.ServeLines(requests[0], answers[1], false);
    writer.join();
    ::close(answers[1]);
    // The answers are read only after serving has ended, which works because they are short enough
    // to wait in the pipe. The write end is closed first; otherwise the last read would block
    // instead of returning 0.
    std::string output;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(answers[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(n));
    ::close(requests[0]);
    ::close(answers[0]);
    EXPECT_LT(output.size(), 1000u);
    auto first = output.find('\n');
    ASSERT_NE(first, std::string::npos) << output.substr(0, 300);
    EXPECT_NE(ParseJson(output.substr(0, first))["error"].get<std::string>().find("longer than"), std::string::npos);
    // Cuts out the second answer, between the first and second line feeds. Its id of 2 shows that
    // the rest of the long line was skipped and not taken for further requests.
    EXPECT_EQ(ParseJson(output.substr(first + 1, output.find('\n', first + 1) - first - 1))["id"], 2) << output;
}

TEST_F(AutomationDriverTest, ScreenshotAndQuitOverJsonLines) {
    auto file =
        (std::filesystem::temp_directory_path() / ("automation-shot-" + std::to_string(::getpid()) + ".png")).string();
    int requests[2], answers[2];
    ASSERT_EQ(::pipe(requests), 0);
    ASSERT_EQ(::pipe(answers), 0);
    // Five lines go in: a screenshot, a click, one that is not JSON, "quit" and a "frames" that
    // must go unanswered. The whole script is short enough for the pipe, so no writer thread is
    // needed.
    std::string script = R"({"id":1,"cmd":"screenshot","file":")" + file + "\"}\n" +
                         R"({"id":2,"cmd":"click","path":"//agreeButton"})"
                         "\n"
                         "garbage\n"
                         R"({"id":3,"cmd":"quit"})"
                         "\n" +
                         R"({"id":4,"cmd":"frames"})"
                         "\n";
    ASSERT_EQ(::write(requests[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));
    ::close(requests[1]);
    driver.ServeLines(requests[0], answers[1], false);
    ::close(answers[1]);
    std::string output;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(answers[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(n));
    ::close(requests[0]);
    ::close(answers[0]);

    std::vector<Json> lines;
    size_t start = 0, end;
    // Only text ended by a line feed counts as an answer, so an unfinished last line would show up
    // as a wrong count below.
    while ((end = output.find('\n', start)) != std::string::npos) {
        lines.push_back(ParseJson(output.substr(start, end - start)));
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 4u) << output;  // nothing after quit
    EXPECT_EQ(lines[0]["ok"], true);
    EXPECT_EQ(lines[0]["width"], 720);
    EXPECT_EQ(lines[1]["ok"], true);
    EXPECT_EQ(lines[2]["ok"], false);
    EXPECT_EQ(lines[3]["id"], 3);
    EXPECT_TRUE(driver.QuitRequested());
    EXPECT_EQ(agreed, 1);
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Returns a connected descriptor that the caller must close, or -1 if the connection failed.
// Address and port go in network byte order.
int ConnectLoopback(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A script connects to the loopback port, sends two requests and reads both answers, while
// two other clients hold connections open: one that sent nothing and one that stopped in the
// middle of a line. Neither holds it up.
TEST_F(AutomationDriverTest, ServesTheSameProtocolOnALoopbackSocket) {
    // Written by the client thread and read here only after the join, so it needs no lock.
    std::string received;
    std::thread client;
    int idle = -1, half = -1;
    // Port 0 lets the system pick a free one, and the callback is told which. The two stalled
    // clients connect before the real one starts, so a server that finished one connection before
    // turning to the next would never reach it.
    driver.ServeLoopback(0, false, [&](int port) {
        idle = ConnectLoopback(port);
        half = ConnectLoopback(port);
        (void)::send(half, "{\"id\":9,\"cmd\":", 13, MSG_NOSIGNAL);
        // The client runs on its own thread because it blocks until the driver has answered, and
        // the driver is busy in ServeLoopback meanwhile.
        client = std::thread([port, &received] {
            int fd = ConnectLoopback(port);
            if (fd < 0) return;
            timeval timeout{10, 0};  // the answers come at once, or never
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            // Both requests leave in one send, so the driver has to split what it receives at line
            // feeds.
            std::string script = "{\"id\":1,\"cmd\":\"text\",\"path\":\"//Title\"}\n{\"id\":2,\"cmd\":\"quit\"}\n";
            if (::send(fd, script.data(), script.size(), 0) < 0) {
                ::close(fd);
                return;
            }
            char buffer[1024];
            ssize_t n;
            while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) received.append(buffer, static_cast<size_t>(n));
            ::close(fd);
        });
    });
    // The driver closes the connection after "quit", which ends the client's read.
    client.join();
    // Were either connection missing, the test would have passed without any stalled client to
    // hold it up.
    EXPECT_GE(idle, 0);
    EXPECT_GE(half, 0);
    ::close(idle);
    ::close(half);
    EXPECT_NE(received.find(R"({"id":1,"ok":true,"text":"用户协议与隐私政策"})"), std::string::npos) << received;
    EXPECT_NE(received.find(R"({"id":2,"ok":true})"), std::string::npos) << received;
    EXPECT_TRUE(driver.QuitRequested());
}

}  // namespace
}  // namespace engine
