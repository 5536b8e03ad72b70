// A new player's first week, played end to end: the headless client against the reference
// server, pressed through the automation driver the way a person plays, one game day after
// another. The server clock moves through the admin interface between days and the player
// reopens the game each morning, so what the game keeps must survive a restart. Each step
// checks what the screen shows, what the client stored and what the server holds, and a
// failure names the day and the step and says what was seen. Every evening the home screen is
// pictured offscreen and compared with a committed reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "client/framework/UIManager.h"
#include "client/game/ConfigController.h"
#include "client/game/PlayerData.h"
#include "client/game/getphone/GetPhoneView.h"
#include "client/game/home/GameController.h"
#include "client/game/home/TreeBeManager.h"
#include "client/game/home/WateringController.h"
#include "client/game/wheel/UILuckyWheel.h"
#include "client/rewards/drawreward/DrawRewardRecordItem.h"
#include "client/rewards/drawreward/UIDrawReward.h"
#include "client/rewards/drawreward/UIDrawRewardRecord.h"
#include "client/rewards/redeem/ListItem2.h"
#include "client/rewards/redeem/RedeemLogView.h"
#include "client/rewards/redeem/RedeemPage.h"
#include "client/rewards/sharemoney/InputPopup.h"
#include "client/rewards/sharemoney/SharePages.h"
#include "client/rewards/signin/UISignInRedPack.h"
#include "engine/core/GameObject.h"
#include "engine/input/Camera2D.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"
#include "tests/client/game/home/HomeFixture.h"
#include "tests/support/ScreenshotCompare.h"

namespace startup_test {
namespace {

// 2027-01-04 09:00 in Shanghai, a Monday morning: the player installs the game.
constexpr long long kFirstMorning = 1799024400;
// Added to the clock after the rollover has taken it past midnight, so a day starts at 9 * 3600 =
// 32400 s, nine in the morning.
constexpr long long kMorningAfterMidnight = 9 * 3600;
// The drops a new player finds are drawn; a fixed seed makes the week repeat.
constexpr unsigned kDrawSeed = 27;

// Driver paths. A constant that ends in a slash is a prefix to which the steps add a child's name,
// as in kPhonePage + "upUI/num"; the others name an object in full.
constexpr const char* kAgree = "//UIPrivacyPopup/panel/agreeButton";
constexpr const char* kItemVideo = "//UIItemPopup/MainContent/AdsButton";
constexpr const char* kItemAmount = "//UIItemPopup/MainContent/numText";
constexpr const char* kRewardClose = "//UIRewardPopup/MainContent/closeButton";
constexpr const char* kRewardAmount = "//UIRewardPopup/MainContent/numText";
constexpr const char* kDrop = "//GameUIView/WaterBorn/BornRoot/WaterItem";
constexpr const char* kCowGet = "//AddView/MainContent/get";
constexpr const char* kWheelGold = "//UILuckyWheel/MainContent/GoldButton";
constexpr const char* kWheelAds = "//UILuckyWheel/MainContent/adsButton";
constexpr const char* kWheelClose = "//UILuckyWheel/MainContent/CloseButton";
constexpr const char* kWheelCount = "//UILuckyWheel/MainContent/AllowTurningTimeText";
constexpr const char* kClockInPanel = "//UISignInRedPack/panel/";
constexpr const char* kClockInCurrent = "//UISignInRedPack/panel/signInRedPackItemCurrent/";
constexpr const char* kPhonePage = "//GetPhoneView/";
constexpr const char* kPhoneSign = "//GetPhoneView/contentUI/content1/";
constexpr const char* kPhoneLottery = "//GetPhoneView/contentUI/content2/";
constexpr const char* kLotteryPage = "//UIDrawReward/panel/";
constexpr const char* kCowTask = "//AddView/MainContent/list/content/task1/";
constexpr const char* kShop = "//RedeemPage/panel/";
constexpr const char* kAddressForm = "//AddressWriteView/panel/";
// Compared with ListItem2::ItemId() to find the cup's row in the shop.
constexpr int kCupSku = 4;
// Names the friend's account twice: when it is created for its invite code, and when its id is
// compared with the player's inviter_id.
constexpr const char* kFriendDevice = "a-friends-phone";
constexpr const char* kLeaderboardPopup = "//UILeaderboardRewardPopup/panel/";

// The scenario as a demonstration (scripts/play --demo): ORCHARD_DEMO=window plays it in a
// window on the real clock, pausing at each step; ORCHARD_DEMO=offscreen with
// ORCHARD_DEMO_SCREENSHOTS=DIR writes one picture per step there. Without them the test runs
// headless on the manual clock and compares each evening with its reference.
struct Demo {
    // Headless is what makes On() false, and with it the ordinary test run.
    ClientMode mode = ClientMode::Headless;
    // When empty, an offscreen demonstration plays without writing pictures.
    std::filesystem::path pictures;

    // An unset or unknown ORCHARD_DEMO leaves the mode headless, so the ordinary test runs. A
    // folder that is unset or empty leaves `pictures` empty; in a window it has no effect, because
    // ShowTheStepDone pauses there instead of saving.
    static Demo FromEnvironment() {
        Demo demo;
        const char* mode = std::getenv("ORCHARD_DEMO");
        const std::string name = mode ? mode : "";
        if (name == "window") demo.mode = ClientMode::Window;
        if (name == "offscreen") demo.mode = ClientMode::Offscreen;
        if (const char* folder = std::getenv("ORCHARD_DEMO_SCREENSHOTS"); folder && *folder) demo.pictures = folder;
        return demo;
    }
    bool On() const { return mode != ClientMode::Headless; }
};

// A file name from a step's name: its letters and digits, the rest as dashes.
std::string FileNameOf(const std::string& step) {
    // A run of other characters becomes one dash, and none is kept at either end: "the wheel:
    // three free spins" gives "the-wheel-three-free-spins", the colon and the space sharing a
    // dash. A step without letters or digits would give an empty name.
    std::string name;
    for (const char c : step) {
        // The cast matters because std::isalnum is undefined for negative values, which a plain
        // char can hold in UTF-8 text.
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0;
        if (plain)
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (!name.empty() && name.back() != '-')
            name += '-';
    }
    while (!name.empty() && name.back() == '-') name.pop_back();
    return name;
}

// A step that did not go as a player expects; its text names the day and the step.
class StepFailed : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Plays the days as one long story on one account: a day relies on the water, fruit, cash and
// streak the earlier ones left, so neither days nor steps can be reordered freely. The player's
// moves go through driver commands, and checks throw StepFailed, which stops the week at the first
// failure, since later steps would only fail as a result of it.
class FirstWeek : public HomeFixture {
protected:
    // Set before a client starts; FirstMorning dereferences drawSeed to seed the draws.
    FirstWeek() { drawSeed = kDrawSeed; }

    // ---- Steps and their failures ---------------------------------------------------------

    void Day(int day) {
        // The last step of the old day is shown while m_Day still holds that day, because the
        // picture's name contains it. Clearing m_Step then keeps the Step call below from showing
        // the same step again under the new day's number.
        ShowTheStepDone();
        m_Step.clear();
        m_Day = day;
        Step("the morning");
    }
    // Names the step that follows; every failure from here on says where it happened.
    void Step(const std::string& name) {
        // Must come before m_Step changes, since the picture is named after the step just
        // finished.
        ShowTheStepDone();
        m_Step = name;
        // gtest keeps scoped traces on a stack and the destructor takes the top one off, so the
        // old trace has to go before the new one is pushed.
        m_Trace.reset();
        m_Trace.emplace(__FILE__, __LINE__, Where());
    }
    // In a demonstration, the screen as the last step left it: a picture, or a pause to look.
    void ShowTheStepDone() {
        // Nothing to show in an ordinary run, before a client exists, or when the step was already
        // shown and its name cleared.
        if (!m_Demo.On() || !m_Host || m_Step.empty()) return;
        if (m_Demo.mode == ClientMode::Window) {
            // At the 60 frames per second that Advance assumes, this is a pause of 0.75 s.
            Frames(45);
            return;
        }
        if (m_Demo.pictures.empty()) return;
        Frames(1);
        char number[16];
        // The number goes up before use and is padded to three digits, so files sort in playing
        // order: the first picture, if taken after "consent" on day 1, is 001-day1-consent.png.
        std::snprintf(number, sizeof number, "%03d", ++m_Pictures);
        std::filesystem::create_directories(m_Demo.pictures);
        const std::filesystem::path file = m_Demo.pictures / (std::string(number) + "-day" + std::to_string(m_Day) +
                                                              "-" + FileNameOf(m_Step) + ".png");
        Cmd({{"cmd", "screenshot"}, {"file", file.string()}});
    }
    std::string Where() const { return "day " + std::to_string(m_Day) + ", " + m_Step; }
    // Throws instead of using a gtest assertion, because a fatal assertion returns only from the
    // function it stands in, while the exception leaves all the nested moves and reaches the test
    // body.
    [[noreturn]] void Fail(const std::string& what) { throw StepFailed(Where() + ": " + what); }

    // The texts on the active labels, for a failure to say what the screen showed.
    std::string Screen() {
        // Uses Do rather than Cmd: this text is built while a failure is being reported, and a
        // failed search must not replace that failure. An answer without objects simply reads as
        // "no text".
        const engine::Json answer = Do({{"cmd", "find"}, {"component", "Text"}, {"all", true}});
        std::string shown;
        for (const auto& object : answer.value("objects", engine::Json::array())) {
            if (!object.value("active", false)) continue;
            const std::string text = object.value("text", std::string());
            if (text.empty()) continue;
            if (!shown.empty()) shown += " | ";
            shown += text;
        }
        return "the screen shows: " + (shown.empty() ? std::string("no text") : shown);
    }

    // A driver command that must succeed.
    engine::Json Cmd(engine::Json request) {
        engine::Json answer = Do(request);
        // An answer without an "ok" field counts as a failure too. The message holds the request
        // and the answer, so the log shows which command was refused and why.
        if (!answer.value("ok", false)) Fail(engine::DumpCompact(request) + " -> " + engine::DumpCompact(answer));
        return answer;
    }
    void Press(const std::string& path) { Cmd({{"cmd", "click"}, {"path", path}}); }
    // Fails the step when the driver cannot answer for the path, so a missing label is not
    // mistaken for an empty one.
    std::string Shown(const std::string& path) { return Cmd({{"cmd", "text"}, {"path", path}})["text"]; }
    void Frames(int n) { Cmd({{"cmd", "frames"}, {"n", n}}); }
    // Game time; a window runs on the real clock, where it passes frame by frame.
    void Advance(double seconds) {
        if (m_Demo.mode == ClientMode::Window) {
            // Seconds become frames at 60 per second, rounded to the nearest: 1.5 s is 90 frames.
            Frames(static_cast<int>(std::lround(seconds * 60)));
            return;
        }
        Cmd({{"cmd", "advance"}, {"seconds", seconds}});
    }

    template <class Done>
    void WaitFor(const std::string& what, Done done, double seconds = 20.0) {
        // The screen's texts are gathered only once the wait has failed, so they describe the
        // moment of giving up.
        if (!StepUntil(done, seconds)) Fail("waited for " + what + "; " + Screen());
    }
    void WaitForObject(const std::string& path) {
        WaitFor(path + " on the screen", [&] { return Exists(path); });
    }
    // A finished transfer leaves the count before its answer reaches the main thread, which
    // applies it in the next frame.
    void WaitForRequests() {
        WaitFor("the requests to be answered", [] { return engine::HttpClient::Current().InFlight() == 0; });
        Frames(2);
    }

    void Expect(bool holds, const std::string& what) {
        if (!holds) Fail(what + "; " + Screen());
    }
    template <class A, class B>
    void ExpectEqual(const A& seen, const B& expected, const std::string& what) {
        // Needs only operator== between the two types, which may differ, such as a std::string and
        // a literal. Both must also be printable to a stream, which is why enums are cast to int
        // by the callers.
        if (!(seen == expected)) {
            std::ostringstream message;
            message << what << ": expected " << expected << ", saw " << seen;
            Fail(message.str());
        }
    }
    void ExpectText(const std::string& path, const std::string& expected) {
        ExpectEqual(Shown(path), expected, "the text of " + path);
    }

    // ---- What the player holds ------------------------------------------------------------

    int Water() { return LocalStorage::ScbWaterCount().Value(); }
    int Fruit() { return LocalStorage::ScbFruitCount().Value(); }
    // In fen, like the server's "cash": a reward shown as 5元 is 500 here.
    long long Cash() { return static_cast<long long>(PlayerData::Instance()->Cash.Value()); }
    int Waterings() { return LocalStorage::ScbWateringCount().Value(); }

    // The client's stored values and the home screen agree with the server's record.
    void ExpectInStepWithServer() {
        // The comparison is fair only once the requests are answered; before that, either side may
        // be ahead of the other.
        WaitForRequests();
        const engine::Json player = Player();
        // The server's record has its own words: "grass" is the water in grams, "milk" is the
        // fruit, and "total_feed_count" is the number of waterings.
        ExpectEqual(Water(), player["grass"].get<int>(), "the water stored against the server's");
        ExpectEqual(Fruit(), player["milk"].get<int>(), "the fruit stored against the server's");
        ExpectEqual(Cash(), player["cash"].get<long long>(), "the cash held against the server's");
        ExpectEqual(Waterings(), player["total_feed_count"].get<int>(), "the waterings against the server's");
        ExpectText(Common("watering/num"), std::to_string(Water()) + "g");
    }

    // ---- The player's moves ---------------------------------------------------------------

    // Closes the reward popup that is opening and waits for what it pays to reach the server.
    std::string CloseRewardPopup() {
        // Returns the amount as the popup shows it, such as "X100" or "0.30元", read before the
        // press because the popup is gone afterwards. The wait for the requests at the end lets
        // callers read Player() straight away and find the reward already counted.
        WaitForObject(kRewardClose);
        Frames(30);  // the opening animation
        const std::string amount = Shown(kRewardAmount);
        Press(kRewardClose);
        WaitFor("the reward popup to close", [&] { return !Exists("//UIRewardPopup"); });
        WaitForRequests();
        return amount;
    }

    // Watches the video the open item popup offers (the desktop ads pay at once).
    std::string WatchItemVideo() {
        // Returns the offer's text, such as "+ 50g", for the caller to check against what is paid.
        // It does not wait for the payment itself: depending on the offer, a reward popup follows
        // or the water is added directly, and the caller knows which.
        WaitForObject(kItemVideo);
        Frames(30);
        const std::string amount = Shown(kItemAmount);
        Press(kItemVideo);
        WaitFor("the item popup to close", [&] { return !Exists("//UIItemPopup"); });
        return amount;
    }

    // One tap on the kettle that waters: the pour leaves the kettle and the server.
    void WaterTheTree() {
        // The counts and grams are read before the tap, since the expected pour follows from the
        // state the tap finds. The game's own PourAmount computes it from the water held and the
        // waterings so far.
        const int before = Waterings();
        const int water = Water();
        const int pour = GameController::PourAmount(water, before);
        if (pour <= 0) Fail("the kettle holds " + std::to_string(water) + " g, too little to water");
        const int serverBefore = Player()["grass"].get<int>();
        Press(Common("watering"));
        // The stored count rises when the answer has been applied, so the server's grams can be
        // compared right after.
        WaitFor("the watering's answer", [&] { return Waterings() > before; });
        ExpectEqual(serverBefore - Player()["grass"].get<int>(), pour, "the grams poured on the server");
        // A completed level pays its fruit through the reward popup; the first such fruit
        // brings the first cow to adopt.
        Frames(3);
        if (Exists("//UIRewardPopup")) {
            // Read before the popup closes, so the wait below sees the level's fruit arrive as a
            // rise.
            const int fruit = Fruit();
            CloseRewardPopup();
            WaitFor("the level's fruit", [&] { return Fruit() > fruit; });
        }
        // The tenth of a second puts the clock just past the lock, so the next tap is not
        // swallowed by it. A nearly empty kettle gets a second wait before a caller looks for its
        // offer.
        Advance(GameController::kLockSeconds + 0.1);
        if (Water() <= WateringController::kOfferBelowOrAt) Advance(GameController::kLockSeconds + 0.1);
    }

    // The nearly empty kettle's offer: water for a video.
    void TakeTheKettlesOffer() {
        // Callers must have brought the water down to kOfferBelowOrAt first; with more in the
        // kettle this fails at once instead of waiting for a button that is not due.
        Expect(Water() <= WateringController::kOfferBelowOrAt, "the offer comes with a nearly empty kettle");
        WaitFor("the kettle's offer", [&] { return Exists(Common("watering/AddButton")); });
        const int water = Water();
        Press(Common("watering/AddButton"));
        const std::string offer = WatchItemVideo();
        // The offer reads like "+ 50g": dropping two characters removes the plus and the space,
        // and std::stoi stops at the g, giving 50.
        const int grams = std::stoi(offer.substr(2));
        // The offer is drawn, so its bounds are checked here, and the exact grams are checked by
        // the rise in water below.
        if (grams < WateringController::kMinOffer || grams > WateringController::kMaxOffer) Fail("the offer " + offer);
        WaitFor("the offered water", [&] { return Water() == water + grams; });
        Expect(!Exists(Common("watering/AddButton")), "the offer leaves once paid");
        ExpectInStepWithServer();
        Frames(40);
    }

    // Waters (taking the kettle's offer whenever it runs dry) until `done` holds.
    template <class Done>
    void WaterUntil(Done done) {
        // `done` is asked before each watering, so a condition that already holds costs no water.
        // The limit on taps turns a condition that never comes true into a failure instead of an
        // endless loop.
        for (int taps = 0; !done(); ++taps) {
            if (taps > 60) Fail("60 waterings and still not done");
            // A fruiting tree keeps the kettle shut until its fruit is picked.
            if (TreeBeManager::Find()->CurType() == TreeStateType::TreeFruit) PickTheFruit();
            // Comes after the fruit and before the watering, because WaterTheTree fails when the
            // kettle holds too little to pour.
            if (Water() <= WateringController::kOfferBelowOrAt) TakeTheKettlesOffer();
            WaterTheTree();
        }
    }

    // A tap on the fruiting crown: its fruit through the reward popup.
    void PickTheFruit() {
        TreeBeManager* tree = TreeBeManager::Find();
        Advance(1.0);  // the fruit shows
        const int fruit = Fruit();
        // The crown is tapped at a screen point, worked out from the world's origin through the
        // camera, and not pressed by an object path like the buttons.
        const engine::Vec2 crown = engine::Camera2D::Main()->WorldToScreenPoint({0.0f, 0.0f});
        Cmd({{"cmd", "tap"}, {"x", crown.x}, {"y", crown.y}});
        const std::string amount = CloseRewardPopup();
        WaitFor("the tree after its fruit", [&] { return tree->CurType() == TreeStateType::Tree; });
        // The popup must promise exactly what the stored fruit gained: 20 more fruit has to read
        // "X20".
        ExpectEqual(amount, "X" + std::to_string(Fruit() - fruit), "the picked fruit");
        ExpectInStepWithServer();
        Frames(10);
    }

    // The box, ready after its waterings: a video, then its water or cash.
    void OpenTreasureBox() {
        // The label says "tap the box to collect the reward", so callers must have done the ten
        // waterings that the box asks for.
        ExpectText(Common("UITreasure/tip/text"), "点击宝箱领取奖励");
        const engine::Json before = Player();
        Press(Common("UITreasure"));
        WatchItemVideo();
        CloseRewardPopup();
        const engine::Json after = Player();
        // The day's count must go up by exactly one on the server, and the client's stored count
        // must then match it.
        ExpectEqual(after["today"]["box_draws"].get<int>(), before["today"]["box_draws"].get<int>() + 1,
                    "the boxes opened today");
        ExpectEqual(LocalStorage::TreasureBoxDrawCount().Value(), after["today"]["box_draws"].get<int>(),
                    "the boxes opened, stored");
        // The prize is either water or cash, so the two gains are added: whichever was not paid
        // contributes 0. This works because nothing else changes the account between the two
        // records.
        const long long won = (after["grass"].get<long long>() - before["grass"].get<long long>()) +
                              (after["cash"].get<long long>() - before["cash"].get<long long>());
        Expect(won > 0, "the box pays water or cash");
        // The opened box starts counting again: "10 more feedings until the reward".
        ExpectText(Common("UITreasure/tip/text"), "还需喂10次食领取奖励");
        ExpectInStepWithServer();
    }

    // Alone on the board with the neighbours' grams, yesterday's watering made the player first.
    void CollectYesterdaysFirstPlace() {
        WaitForObject(std::string(kLeaderboardPopup) + "okBtn");
        ExpectText(std::string(kLeaderboardPopup) + "prizes/cash/cashText", "5元");
        ExpectText(std::string(kLeaderboardPopup) + "prizes/fruit/fruitText", "×100");
        const engine::Json before = Player();
        // An earlier toast with the same words may still be listed, so the count before the press
        // is kept and only a higher one proves that this reward was paid.
        const int toasts = ToastCount("领取成功！");
        Press(std::string(kLeaderboardPopup) + "okBtn");
        WaitFor("the leaderboard reward's toast", [&] { return ToastCount("领取成功！") > toasts; });
        WaitFor("the leaderboard popup to close",
                [&] { return UIManager::Instance()->FindUI("UILeaderboardRewardPopup") == nullptr; });
        const engine::Json after = Player();
        // The popup's 5元 is 500 fen.
        ExpectEqual(after["cash"].get<long long>() - before["cash"].get<long long>(), 500, "the first place's cash");
        ExpectEqual(after["milk"].get<int>() - before["milk"].get<int>(), 100, "the first place's fruit");
        ExpectInStepWithServer();
    }

    // Half of yesterday's grams, from the chip beside the tree.
    void CollectYesterdaysWater() {
        // The expected value comes from m_YesterdayGrams, which Evening recorded, so this may only
        // run after a day that ended with Evening. 700 g watered gives 350 g, and 1200 g gives the
        // limit of 500 g.
        const int yesterday = GameUIView::Find()->WaterRewardNum();
        // Half of yesterday's grams, 500 g at most.
        ExpectEqual(yesterday, std::min(500, m_YesterdayGrams / 2), "yesterday's watering reward");
        ExpectText(Common("UITomorrowGet/num"), std::to_string(yesterday) + "g");
        // Taken from the server before the press, so the gain compared below is the server's own
        // and not the client's idea of it.
        const int water = Player()["grass"].get<int>();
        Press(Common("UITomorrowGet/getwater"));
        CloseRewardPopup();
        WaitFor("the reward marked as taken", [] { return LocalStorage::ScbHasDrawWaterReward().Value() == 1; });
        ExpectEqual(Player()["grass"].get<int>() - water, yesterday, "yesterday's reward on the server");
        // The chip now reads "can be collected tomorrow", so the same reward is not offered twice.
        ExpectText(Common("UITomorrowGet/text"), "明天可领");
        ExpectInStepWithServer();
    }

    // ---- Days -----------------------------------------------------------------------------

    void FirstMorning() {
        Day(1);
        // The clock is set before the client starts, so the account begins on that Monday. Later
        // mornings only move the clock forward from where it stands.
        Admin("/clock", {{"now", kFirstMorning}});
        Step("consent");
        StartClient(m_Demo.mode);
        // Seeded after the client is created and before it boots, so the draws made from the start
        // of the game onwards repeat from run to run.
        UniformDraw::Seed(*drawSeed);
        m_Host->Boot();
        WaitForObject(kAgree);
        Frames(30);
        Press(kAgree);
        WaitFor("the home screen", [&] { return ActiveScene() == "GameScene" && GameUIView::Find() != nullptr; });
        Frames(30);
        // The consent is checked in the stored preferences, since that is what a restart will
        // read.
        ExpectEqual(Cmd({{"cmd", "prefs"}})["prefs"].value("isPrivacyAgree", 0), 1, "the stored consent");
        // The admin calls later in the week use this id to name the player's account.
        device = Utility::GetDeviceId();

        Step("the home screen of a new player");
        const engine::Json player = Player();
        ExpectEqual(player["grass"].get<int>(), 300, "a new player's water on the server");
        ExpectInStepWithServer();
        ExpectText(Common("watering/num"), "300g");
        ExpectText(Common("ProgreseRoot/info/num"), "100.0");
        ExpectText(Common("UITreasure/tip/text"), "还需喂10次食领取奖励");
        ExpectText(Common("CowInfo/cowNumText"), "当前奶牛1只");
        ExpectText(Common("UIMe/name"), player["nick_name"].get<std::string>());
        // Cast to int so that ExpectEqual can print the stages in a failure.
        ExpectEqual(static_cast<int>(TreeBeManager::Find()->CurType()), static_cast<int>(TreeStateType::Corn_0),
                    "a new player's tree stage");
    }

    void PlayDay1() {
        FirstMorning();

        Step("the first watering");
        WaterTheTree();
        // The first pour takes 100 of the 300 g, and the box's label goes from ten feedings left
        // to nine.
        ExpectText(Common("watering/num"), "200g");
        ExpectText(Common("UITreasure/tip/text"), "还需喂9次食领取奖励");
        ExpectInStepWithServer();

        Step("the second watering completes the first level and brings a cow");
        WaterTheTree();
        // The first fruit from the tree brings the cow page, its finger on the new cow.
        WaitForObject(kCowGet);
        Frames(5);
        Press(kCowGet);
        WaitFor("the cow page to close", [&] { return UIManager::Instance()->FindUI("AddView") == nullptr; });
        WaitFor("the second cow on the pasture", [&] { return Shown(Common("CowInfo/cowNumText")) == "当前奶牛2只"; });
        // The label counts one cow more than the server's cow_count: two are shown while one
        // stands on the lands. Evening adds the same one when it prints the day.
        ExpectEqual(Player()["cow_count"].get<int>(), 1, "the cows on the server's lands");
        Expect(Exists(Home("Pasture/cow2")), "the adopted cow stands on the first land");
        ExpectInStepWithServer();

        Step("the third watering empties the kettle");
        WaterTheTree();
        // Three pours use up the 300 g the player started with, as nothing has added water in
        // between. The drops that follow therefore start from an empty kettle.
        ExpectEqual(Water(), 0, "the water left");
        ExpectInStepWithServer();

        Step("the drops");
        // How many drops there are comes from the draw, so the loop takes the count from the
        // client instead of expecting a number.
        int drops = LocalStorage::ScbLocalWaterItemCount().Value();
        Expect(drops > 0, "a new player finds drops");
        while (drops > 0) {
            const std::string label = Shown(std::string(kDrop) + "/info");
            // One drop's grams are followed through three texts: a label of "50g" must be offered
            // as "+ 50g", paid as "X50", and raise the water by 50.
            const int grams = std::stoi(label);
            const int water = Water();
            // One path serves for all the drops, so a collected drop must be off the screen before
            // the next round presses that path again.
            Press(kDrop);
            ExpectEqual(WatchItemVideo(), "+ " + label, "the drop's offer");
            ExpectEqual(CloseRewardPopup(), "X" + std::to_string(grams), "the drop's reward");
            WaitFor("the drop's water", [&] { return Water() == water + grams; });
            WaitFor("the drop to leave", [&] { return LocalStorage::ScbLocalWaterItemCount().Value() == drops - 1; });
            Advance(1.0);  // the drop flies into the kettle
            --drops;
        }
        // Uses Do because the search is meant to fail; Cmd would end the step there.
        Expect(!Do({{"cmd", "find"}, {"path", kDrop}}).value("ok", false), "every drop has left the screen");
        ExpectInStepWithServer();

        // Runs the kettle down, because the next step expects it nearly empty. The count also
        // stops at ten, the number the box and the clock-in ask for.
        Step("watering the drops' water");
        while (Water() > WateringController::kOfferBelowOrAt && Waterings() < 10) WaterTheTree();
        ExpectInStepWithServer();

        Step("the kettle's add-water offer");
        TakeTheKettlesOffer();
        Step("watering to the tenth time");
        WaterUntil([&] { return Waterings() >= 10; });
        ExpectEqual(Waterings(), 10, "the waterings of the first day");

        Step("the treasure box");
        OpenTreasureBox();

        Step("the wheel's three free spins");
        PlayFreeSpins();

        Step("the clock-in");
        Press(Common("UIClockInReward/SignInRedPack"));
        // The page is taken as ready when its needed count is above 0, and not as soon as it
        // exists, because the texts below depend on that count.
        WaitFor("the clock-in page",
                [&] { return UISignInRedPack::FindOpen() && UISignInRedPack::FindOpen()->NeedWateringCount() > 0; });
        Frames(40);
        ExpectText(std::string(kClockInPanel) + "signInDayRow", "连续打卡1天");
        ExpectText(std::string(kClockInPanel) + "waterProgress", "打卡进度：10/10次喂草");
        ExpectText(std::string(kClockInCurrent) + "redPackAmount", "0.3元");
        {
            const long long cash = Player()["cash"].get<long long>();
            Press(std::string(kClockInCurrent) + "getButton");
            ExpectEqual(CloseRewardPopup(), "0.30元", "the first day's red packet");
            // 0.30元 in the popup is 30 fen on the server.
            ExpectEqual(Player()["cash"].get<long long>() - cash, 30, "the red packet's cash on the server");
        }
        CloseClockIn();
        ExpectInStepWithServer();
        Evening();
    }

    // Gives null when no wheel page is open, since a dynamic_cast of a null pointer is null. The
    // waits use this both to see the page open and to see it close.
    UILuckyWheel* WheelPage() { return dynamic_cast<UILuckyWheel*>(UIManager::Instance()->FindUI("UILuckyWheel")); }

    void OpenWheel() {
        Press(Common("wheel"));
        WaitFor("the wheel page", [&] { return WheelPage() && WheelPage()->dataReady; });
        Frames(2);
    }
    void CloseWheel() {
        Press(kWheelClose);
        WaitFor("the wheel to close", [&] { return WheelPage() == nullptr; });
        ExpectInStepWithServer();
    }

    // One spin from the button given (the gold one while free spins are left, else the
    // video's); the reward popup's amount, or empty for a doubling card.
    std::string Spin(const char* button) {
        // The total is read before the press so that the spin can be recognised on the server as
        // exactly one more.
        const long long spins = Player()["wheel_total_count"].get<long long>();
        // A doubling card is announced by a toast and not by the reward popup, so the toasts are
        // counted first and a higher count ends the wait below.
        const int cards = ToastCount("已领取翻倍卡一张");
        Press(button);
        WaitFor("the wheel to spin", [&] { return WheelPage()->IsSpinning; });
        // Moves past the turning and the settling of the wheel, with a tenth of a second to spare,
        // since the prize comes after both.
        Advance(UILuckyWheel::kSpinSeconds + UILuckyWheel::kSettleSeconds + 0.1);
        WaitFor("the spin's prize", [&] { return Exists(kRewardClose) || ToastCount("已领取翻倍卡一张") > cards; });
        const std::string prize = Exists(kRewardClose) ? CloseRewardPopup() : "";
        // The server is asked again and again here, because a doubling card's path has not waited
        // for the requests as CloseRewardPopup does.
        WaitFor("the spin on the server", [&] { return Player()["wheel_total_count"].get<long long>() == spins + 1; });
        Advance(UILuckyWheel::kSettleSeconds + 0.1);
        return prize;
    }

    int ToastCount(const std::string& text) {
        // Kept in a variable: a loop over a member of the temporary answer would outlive it.
        const engine::Json answer = Cmd({{"cmd", "toasts"}});
        int count = 0;
        // Adds 1 for each toast whose whole text is equal; a toast that merely contains the text
        // does not count.
        for (const auto& toast : answer["toasts"]) count += toast.value("text", std::string()) == text;
        return count;
    }

    void PlayFreeSpins() {
        OpenWheel();
        // The label means "3 spins left"; it must fall by one with each gold spin.
        ExpectText(kWheelCount, "剩余次数：3次");
        // The first results are scripted: 0.5元, a doubling card, 50 g doubled by the card.
        struct Step {
            const char* prize;  // the reward popup's amount, or empty for the card's toast
            const char* countAfter;
        };
        // Inside this method Step is the struct above and hides the member function of that name.
        // The third prize shows the card at work: 50 g doubled reads "X100", while an empty prize
        // stands for the spin that gave the card.
        for (const Step step :
             {Step{"0.50元", "剩余次数：2次"}, Step{"", "剩余次数：1次"}, Step{"X100", "剩余次数：0次"}}) {
            ExpectEqual(Spin(kWheelGold), std::string(step.prize), "the spin's prize");
            ExpectText(kWheelCount, step.countAfter);
        }
        Expect(Exists(kWheelAds), "with the free spins used a spin needs a video");
        CloseWheel();
    }

    void CloseClockIn() {
        Press(std::string(kClockInPanel) + "closeButton");
        WaitFor("the clock-in page to close", [&] { return UISignInRedPack::FindOpen() == nullptr; });
    }

    // The end of a day: the home screen as the player leaves it, against its reference.
    void Evening() {
        Step("the evening");
        ExpectInStepWithServer();
        const engine::Json player = Player();
        // Must be read before the clock moves, while the server's "today" is still this day.
        // CollectYesterdaysWater needs it the next morning.
        m_YesterdayGrams = player["today"]["feed_quantity"].get<int>();
        std::printf("day %d ends: water %d g, fruit %d, cash %lld fen, cows %d, tree age %d, waterings %d\n", m_Day,
                    Water(), Fruit(), Cash(), player["cow_count"].get<int>() + 1,
                    ConfigController::Instance()->TreeAge(), Waterings());
        // A demonstration shows the evening in its own mode and skips the comparison. The step's
        // name is cleared after it has been shown, so Day does not show it a second time.
        if (m_Demo.On()) {
            Restart(m_Demo.mode);
            Frames(30);
            ShowTheStepDone();
            m_Step.clear();
            return;
        }
        // The ordinary run is headless, so the game is reopened offscreen to get a picture. That
        // also makes the evening a restart, and the home screen must come back from what was
        // stored.
        Restart(ClientMode::Offscreen);
        Frames(30);
        // One reference per day, such as first_week_day3.png for day 3. The function passed in
        // takes the screenshot to whatever path the comparison asks for.
        engine::test::ExpectMatchesReference(std::filesystem::path(ORCHARD_SOURCE_DIR) /
                                                 "tests/integration/references" /
                                                 ("first_week_day" + std::to_string(m_Day) + ".png"),
                                             [&](const std::string& path) {
                                                 Cmd({{"cmd", "screenshot"}, {"file", path}});
                                             });
    }

    // The next morning: the server clock past midnight and the player opening the game.
    void NextMorning(int day) {
        Day(day);
        // The rollover comes first, since the nine hours are counted from the time it leaves. The
        // client restarts last, so that it starts inside the new day.
        Admin("/rollover", engine::Json::object());
        Admin("/clock", {{"advance", kMorningAfterMidnight}});
        Restart(m_Demo.mode);
    }

    void PlayDay2() {
        NextMorning(2);
        Step("yesterday's place on the leaderboard");
        CollectYesterdaysFirstPlace();

        Step("yesterday's watering reward");
        CollectYesterdaysWater();

        Step("watering until the tree fruits");
        TreeBeManager* tree = TreeBeManager::Find();
        // The condition itself moves the time, because the tree turns to fruit a little after the
        // pour. WaterUntil asks it before it looks for fruit to pick, so the fruit is still on the
        // tree for the next step.
        WaterUntil([&] {
            Advance(1.0);  // the fruit follows the pour
            return tree->CurType() == TreeStateType::TreeFruit;
        });
        Expect(Toasted(TreeBeManager::kFruitToast), "the fruiting tree says so");

        Step("picking the fruit");
        PickTheFruit();

        Step("the clock-in of the second day");
        // Asks for the day's count and not the total. Waterings already done to make the tree
        // fruit count as well, so fewer than ten may be needed here.
        WaterUntil([&] { return Player()["today"]["feed_count"].get<int>() >= 10; });
        Press(Common("UIClockInReward/SignInRedPack"));
        WaitFor("the clock-in page",
                [&] { return UISignInRedPack::FindOpen() && UISignInRedPack::FindOpen()->NeedWateringCount() > 0; });
        Frames(40);
        // Day 1 and day 2 were both watered ten times, so the streak reads "2 days in a row". The
        // page is only looked at; nothing is collected.
        ExpectText(std::string(kClockInPanel) + "signInDayRow", "连续打卡2天");
        CloseClockIn();

        Step("the second day's treasure box");
        OpenTreasureBox();
        Evening();
    }

    // The invite-code entry, as the game opens it at start for a player who came through a
    // friend's share.
    void EnterFriendsInviteCode() {
        // Creates the friend's account on the server and takes the invite code from the answer, so
        // the code typed below belongs to a real user.
        const std::string code = Admin("/user/create", {{"device_id", kFriendDevice}})["invite_code"];
        UIManager::Require().OpenUIAsyncForget(SharePages::kInputView);
        WaitForObject("//InputView/panel/confirmButton");
        auto* popup = dynamic_cast<InputPopup*>(UIManager::Instance()->FindUI("InputView"));
        if (!popup) Fail("the invite-code entry is not an InputPopup");
        // The test opens the entry itself, so it also sets what happens after an accepted
        // invitation. The kettle is looked up when the action runs, not now, and may be missing by
        // then.
        popup->InviteAction = [] {
            if (auto* kettle = WateringController::Find()) kettle->AddWater();
        };
        Frames(30);
        // Read just before the code is typed, so the 200 g gained can only come from the
        // invitation.
        const int water = Player()["grass"].get<int>();
        Cmd({{"cmd", "type"}, {"path", "//InputView/panel/input"}, {"text", code}});
        Press("//InputView/panel/confirmButton");
        WaitFor("the invitation's toast", [&] { return Toasted("受邀成功"); });
        WaitFor("the entry to close", [&] { return UIManager::Instance()->FindUI("InputView") == nullptr; });
        const engine::Json player = Player();
        ExpectEqual(player["grass"].get<int>() - water, 200, "the invitation's water on the server");
        ExpectEqual(player["inviter_id"], Admin("/user", {{"device_id", kFriendDevice}})["id"], "the inviter");
    }

    // The collect-phone page: today's sign-in (a video) and one draw of the piece wheel.
    void SignInAndDrawForThePhone() {
        Expect(Exists(Common("collectionBtn/UICollection")), "the collect-phone button shows from three fruit");
        Press(Common("collectionBtn/UICollection"));
        WaitFor("the collect-phone page",
                [&] { return GetPhoneView::FindOpen() && GetPhoneView::FindOpen()->Loaded(); });
        // The loaded page may still have requests under way, so they are awaited before the
        // server's record is taken as the starting point.
        WaitForRequests();
        const std::string sign = std::string(kPhoneSign);
        const engine::Json before = Player();
        ExpectText(std::string(kPhonePage) + "upUI/num", std::to_string(before["phone_debris"].get<int>()) + " / 100");
        Press(sign + "signBtn");
        WaitFor("the first day signed", [&] { return Exists(sign + "day1/done"); });
        WaitForRequests();
        const engine::Json signedIn = Player();
        // The sign-in is measured apart from the draw, with a second record in between, so that a
        // phone piece won in the draw cannot hide a missing sign-in piece.
        ExpectEqual(signedIn["phone_debris"].get<int>() - before["phone_debris"].get<int>(), 1,
                    "the first sign-in's phone piece");
        ExpectText(std::string(kPhonePage) + "upUI/num",
                   std::to_string(signedIn["phone_debris"].get<int>()) + " / 100");

        // The day's waterings and the sign-in each gave a draw.
        const int draws = signedIn["phone_draw_count"].get<int>();
        // One draw each for the tenth watering of day 1 and of day 2, and one for today's sign-in:
        // 3.
        ExpectEqual(draws, 3, "the draws after two tenth waterings and a sign-in");
        WaitFor("the draws shown", [&] { return Shown(std::string(kPhoneLottery) + "rollBtn/num") == "3"; });
        Press(std::string(kPhoneLottery) + "rollBtn");
        WaitFor("the draw's prize", [&] {
            const engine::Json answer = Cmd({{"cmd", "toasts"}});
            for (const auto& toast : answer["toasts"]) {
                // Tests whether the toast starts with "congratulations, you got"; the rest names
                // the drawn prize, which the test cannot know.
                if (toast.value("text", std::string()).rfind("恭喜获得", 0) == 0) return true;
            }
            return false;
        });
        WaitForRequests();
        const engine::Json drawn = Player();
        // The prize may be phone pieces, red packet pieces or fruit. Adding the three gains gives
        // a positive number whichever it was.
        const int pieces = (drawn["phone_debris"].get<int>() - signedIn["phone_debris"].get<int>()) +
                           (drawn["red_packet_debris"].get<int>() - signedIn["red_packet_debris"].get<int>()) +
                           (drawn["milk"].get<int>() - signedIn["milk"].get<int>());
        Expect(pieces > 0, "the draw pays pieces or fruit");
        ExpectEqual(drawn["phone_draw_count"].get<int>(), draws - 1, "the draws left on the server");
        WaitFor("the draws left shown", [&] { return Shown(std::string(kPhoneLottery) + "rollBtn/num") == "2"; });
        ExpectText(std::string(kPhonePage) + "upUI/num", std::to_string(drawn["phone_debris"].get<int>()) + " / 100");
        Press(std::string(kPhonePage) + "closeButton");
        WaitFor("the collect-phone page to close", [&] { return GetPhoneView::FindOpen() == nullptr; });
        ExpectInStepWithServer();
    }

    UIDrawReward* LotteryPage() { return dynamic_cast<UIDrawReward*>(UIManager::Instance()->FindUI("UIDrawReward")); }
    std::string LotteryRow(int index) {
        // `index` counts from 0 and the path from 1, so row 0, the fruit box, is Item[1].
        return std::string(kLotteryPage) + "listContent/Item[" + std::to_string(index + 1) + "]";
    }
    void OpenLottery() {
        Press(Common("UIDailyRrd"));
        WaitFor("the lottery page",
                [&] { return LotteryPage() && LotteryPage()->itemList.size() == 3 && !LotteryPage()->Loading(); });
        Frames(30);
    }
    void CloseLottery() {
        Press(std::string(kLotteryPage) + "closeButton");
        WaitFor("the lottery page to close", [&] { return LotteryPage() == nullptr; });
    }

    // Enters the fruit box (three videos) and the free ticket.
    void EnterTheLotteries() {
        OpenLottery();
        ExpectText(LotteryRow(0) + "/rewardName", "新鲜水果礼盒");
        ExpectText(LotteryRow(0) + "/adParticipate/videoNumberText", "看视频(0/3)");
        for (int watched = 1; watched <= 3; ++watched) {
            Press(LotteryRow(0) + "/adParticipate");
            WaitFor("the video counted", [&] {
                // The label counts up as "(1/3)" and "(2/3)", but the third video replaces the
                // button with the entered mark, so the last round has to look for that object
                // instead.
                return !LotteryPage()->Loading() &&
                       (watched == 3 ? Exists(LotteryRow(0) + "/hasParticipated")
                                     : Shown(LotteryRow(0) + "/adParticipate/videoNumberText") ==
                                           "看视频(" + std::to_string(watched) + "/3)");
            });
            Advance(1.5);  // the video button's guard
        }
        // The third row is the free ticket: one press enters it, with no video.
        Press(LotteryRow(2) + "/freeParticipate");
        WaitFor("the free entry",
                [&] { return Exists(LotteryRow(2) + "/hasParticipated") && !LotteryPage()->Loading(); });
        CloseLottery();
    }

    // A `fen` of 0 says that no red packet is due: `amount` is then ignored and the collect button
    // must be absent. Otherwise the popup must show `amount` and the server's cash must rise by
    // `fen`. Callers must have watered ten times that day, since the progress is expected to read
    // 10/10.
    void CollectClockInTask(const std::string& streak, const std::string& amount, long long fen) {
        Press(Common("UIClockInReward/SignInRedPack"));
        WaitFor("the clock-in page",
                [&] { return UISignInRedPack::FindOpen() && UISignInRedPack::FindOpen()->NeedWateringCount() > 0; });
        Frames(40);
        ExpectText(std::string(kClockInPanel) + "signInDayRow", streak);
        ExpectText(std::string(kClockInPanel) + "waterProgress", "打卡进度：10/10次喂草");
        if (fen > 0) {
            const long long cash = Player()["cash"].get<long long>();
            Press(std::string(kClockInCurrent) + "getButton");
            ExpectEqual(CloseRewardPopup(), amount, "the clock-in red packet");
            ExpectEqual(Player()["cash"].get<long long>() - cash, fen, "the red packet's cash on the server");
        } else {
            Expect(!Exists(std::string(kClockInCurrent) + "getButton"), "no red packet to collect today");
        }
        CloseClockIn();
        ExpectInStepWithServer();
    }

    void PlayDay3() {
        NextMorning(3);
        Step("yesterday's place on the leaderboard");
        CollectYesterdaysFirstPlace();
        Step("yesterday's watering reward");
        CollectYesterdaysWater();
        Step("a friend's invite code");
        EnterFriendsInviteCode();
        Step("the collect-phone sign-in and draw");
        // Comes before the day's waterings, because the three draws it expects include only those
        // of the first two days.
        SignInAndDrawForThePhone();
        Step("the lotteries");
        EnterTheLotteries();
        Step("the wheel: three free spins and one after a video");
        OpenWheel();
        ExpectText(kWheelCount, "剩余次数：3次");
        for (const char* after : {"剩余次数：2次", "剩余次数：1次", "剩余次数：0次"}) {
            // The prizes are not compared: only the first three spins of the account are scripted,
            // and day 1 used them. The count of spins left is still exact.
            Spin(kWheelGold);
            ExpectText(kWheelCount, after);
        }
        // With the gold spins gone the video button gives the fourth spin, which makes today's
        // count on the server 3 + 1 = 4.
        Spin(kWheelAds);
        ExpectEqual(Player()["today"]["wheel_spins"].get<int>(), 4, "today's spins on the server");
        CloseWheel();
        Step("ten waterings");
        WaterUntil([&] { return Player()["today"]["feed_count"].get<int>() >= 10; });
        Step("the third clock-in: three days in a row");
        // Three clocked-in days in a row pay 1元, or 100 fen.
        CollectClockInTask("连续打卡3天", "1元", 100);
        Step("the treasure box");
        OpenTreasureBox();
        Evening();
    }

    // Yesterday's fruit-box entry won: its 300 fruit, collected from the records.
    void CollectTheLotteryWin() {
        OpenLottery();
        Press(std::string(kLotteryPage) + "actions/recordButton");
        // The records belong to the lottery page's own window, so this pointer is good only while
        // that page is open; CloseLottery comes after its last use.
        auto* records = LotteryPage()->recordWindow->GetComponent<UIDrawRewardRecord>();
        WaitFor("the lottery records", [&] { return records->Loaded(); });
        Frames(2);
        // The two entries are the fruit box and the free ticket entered on day 3.
        ExpectEqual(records->itemList.size(), std::size_t{2}, "yesterday's entries in the records");
        DrawRewardRecordItem* won = nullptr;
        for (auto& item : records->itemList) {
            // The id is the same lottery_id 1 that PlayDay4 told the server to let win.
            if (item->Id() == 1) won = item.get();
        }
        if (!won) Fail("the fruit box is not in the records");
        // A status of 1 is a win waiting to be collected, and it must become 2 once the prize has
        // been taken.
        ExpectEqual(won->ButtonStatus(), 1, "the fruit box's entry won and waits");
        const int fruit = Player()["milk"].get<int>();
        // The button is pressed through the path of the found object, since the position of the
        // winning record in the list is not fixed by the test.
        Press(PathOf(won->getRewardButton->GetGameObject()));
        // The popup shows the one prize won; the server pays its fruit.
        ExpectEqual(CloseRewardPopup(), std::string("X1"), "the fruit box's popup");
        WaitFor("the prize on the server", [&] { return Player()["milk"].get<int>() == fruit + 300; });
        ExpectEqual(won->ButtonStatus(), 2, "the win collected");
        Press(std::string(kLotteryPage) + "recordWindow/closeButton");
        Frames(10);
        CloseLottery();
        ExpectInStepWithServer();
    }

    RedeemPage* Shop() { return dynamic_cast<RedeemPage*>(UIManager::Instance()->FindUI("RedeemPage")); }
    ListItem2* ShopRow(int sku) {
        // The list recycles its rows, so an index without a shown row gives null and is skipped. A
        // product is found only while its row is on show, and callers look the row up again
        // instead of keeping the pointer.
        auto& list = *Shop()->mLoopListView;
        for (int i = 0; i < list.ItemCount(); ++i) {
            auto* row = list.GetShownItemByIndex(i);
            auto* item = row ? row->GetGameObject().GetComponent<ListItem2>() : nullptr;
            if (item && item->ItemId() == sku) return item;
        }
        Fail("the shop shows no product " + std::to_string(sku));
    }

    // The cup for 300 fruit: the first redemption asks for the address, the second ships.
    void RedeemTheCupWithAnAddress() {
        Press(Common("exchange"));
        WaitFor("the shop", [&] { return Shop() && Shop()->ListReady(); });
        Frames(2);
        ExpectText(std::string(kShop) + "balances/fruit/_appleCount", std::to_string(Fruit()));
        ExpectEqual(ShopRow(kCupSku)->_nameText->GetText(), std::string("精美水杯"), "the cup's name");
        // No address is stored yet, so this press opens the address form and no fruit is spent.
        // The same button pressed again after saving makes the redemption.
        Press(PathOf(ShopRow(kCupSku)->_fruitRedeemBtn->GetGameObject()));
        WaitForObject(std::string(kAddressForm) + "_saveBtn");
        Frames(30);
        for (const auto& [field, text] :
             std::vector<std::pair<std::string, std::string>>{{"name/_inputName", "张三"},
                                                              {"phone/_inputPhone", "13800138000"},
                                                              {"province/_inputProvince", "浙江省"},
                                                              {"city/_inputCity", "杭州市"},
                                                              {"county/_inputCounty", "西湖区"},
                                                              {"detail/_inputDetail", "文三路1号"}}) {
            Cmd({{"cmd", "type"}, {"path", std::string(kAddressForm) + field}, {"text", text}});
        }
        Press(std::string(kAddressForm) + "_saveBtn");
        WaitFor("the address saved", [&] { return Toasted("保存成功"); });
        WaitFor("the form to close", [&] { return !Exists(std::string(kAddressForm) + "_saveBtn"); });
        Advance(3.0);  // the toast leaves
        // Read after the address is saved, so the 300 fruit missing afterwards are the price paid
        // by the second press.
        const int fruit = Player()["milk"].get<int>();
        Press(PathOf(ShopRow(kCupSku)->_fruitRedeemBtn->GetGameObject()));
        // The toast promises shipping after a review of 1 to 3 working days, which fits the
        // order's status "under review" in the records below.
        WaitFor("the redemption", [&] { return Toasted("兑换成功，请等待1-3个工作日，系统审核后自动发货"); });
        WaitForRequests();
        ExpectEqual(Player()["milk"].get<int>(), fruit - 300, "the fruit left on the server");
        ExpectText(std::string(kShop) + "balances/fruit/_appleCount", std::to_string(fruit - 300));
        Advance(3.0);
        Press(std::string(kShop) + "actions/_redeemLogBtn");
        WaitFor("the order records", [&] {
            auto* log = dynamic_cast<RedeemLogView*>(UIManager::Instance()->FindUI("RedeemLogView"));
            return log && log->Loaded();
        });
        Frames(2);
        ExpectText("//RedeemLogView/panel/_logList/Content/Item[1]/statusText", "审核中");
        Press("//RedeemLogView/panel/_closeBtn");
        Frames(10);
        Press(std::string(kShop) + "_backBtn");
        WaitFor("the shop to close", [&] { return Shop() == nullptr; });
        ExpectInStepWithServer();
    }

    // A short visit: the rewards waiting, a lottery win, a redemption, and no watering, so
    // the day is not clocked in.
    void PlayDay4() {
        NextMorning(4);
        // The server drew yesterday's entries: the fruit box won.
        Admin("/lottery/win", {{"device_id", device}, {"lottery_id", 1}});
        Step("yesterday's place on the leaderboard");
        CollectYesterdaysFirstPlace();
        Step("yesterday's watering reward");
        CollectYesterdaysWater();
        Step("the lottery win");
        CollectTheLotteryWin();
        // The cup costs 300 fruit, and the lottery win collected just before has added as many.
        Step("the cup redeemed with an address");
        RedeemTheCupWithAnAddress();
        Evening();
    }

    // After a day without a clock-in the streak starts again.
    void PlayDay5() {
        NextMorning(5);
        Step("no reward for a day without watering");
        // Gives the popup time to open, since an absence checked at once would prove nothing.
        Frames(60);
        Expect(UIManager::Instance()->FindUI("UILeaderboardRewardPopup") == nullptr, "no leaderboard place yesterday");
        // Day 4 had no watering, so Evening recorded 0 grams and half of that is 0.
        ExpectEqual(GameUIView::Find()->WaterRewardNum(), 0, "yesterday's watering reward");
        Step("ten waterings");
        WaterUntil([&] { return Player()["today"]["feed_count"].get<int>() >= 10; });
        Step("the clock-in after a missed day");
        // The missed day puts the streak back to "1 day in a row", and the 0 expects no red packet
        // for it.
        CollectClockInTask("连续打卡1天", "", 0);
        Step("the treasure box");
        OpenTreasureBox();
        Evening();
    }

    void OpenPartnerHome() {
        Press(Common("ShareBtn"));
        WaitForObject("//UIView/Title/orb/num");
        WaitForRequests();
        Frames(40);
    }
    // For presses whose results are read right away: the answers have arrived and 40 frames have
    // passed for pages to open or close.
    void PressAndSettle(const std::string& path) {
        Press(path);
        WaitForRequests();
        Frames(40);
    }

    // Three friends joined with the player's code: the recruiting missions, two productions
    // at level 2, and the partner cash withdrawn to WeChat.
    void PlayDay6() {
        NextMorning(6);
        Step("yesterday's place on the leaderboard");
        CollectYesterdaysFirstPlace();
        Step("yesterday's watering reward");
        CollectYesterdaysWater();

        Step("three friends join with the player's code");
        for (const char* name : {"阿明", "小红", "老王"}) {
            Admin("/partner/seed",
                  {{"device_id", device}, {"level", 1}, {"nick_name", name}, {"cooperation_energy", 10}});
        }
        OpenPartnerHome();
        ExpectText("//UIView/Content/partners/first/p1/name/Text", "阿明");
        ExpectText("//UIView/Content/partners/first/p3/name/Text", "老王");
        ExpectText("//UIView/Down/level", "【Lv.2】");

        Step("the recruiting missions");
        // Read before the missions are claimed, so the 20 energy below is what the two of them pay
        // together.
        const int energy = Player()["cooperation_energy"].get<int>();
        PressAndSettle("//UIView/Down/recruitButton");
        WaitForObject("//MissionView//Content/missonItem");
        // The two claim buttons have different names, 1 and 2, in different rows. "missonItem" is
        // how the object is spelled, so the path must keep it. A claim turns the label from
        // "collect" to "achieved".
        for (const char* claim : {"//MissionView//Content/missonItem[0]/1", "//MissionView//Content/missonItem[1]/2"}) {
            ExpectText(std::string(claim) + "/Text", "领取");
            PressAndSettle(claim);
            WaitFor("the mission claimed", [&] { return Shown(std::string(claim) + "/Text") == "已达成"; });
        }
        ExpectEqual(Player()["cooperation_energy"].get<int>() - energy, 20, "the missions' energy");
        PressAndSettle("//MissionView/panel/closeButton");

        Step("two productions");
        // The partners' tenth waterings of the week bring the rest of the energy; the server
        // is told so, since no friend's phone plays here.
        Admin("/user/set", {{"device_id", device}, {"fields", {{"cooperation_energy", 200}}}});
        // The open page does not know about the energy just set on the server, so it is closed and
        // opened again before "200 / 100" is expected.
        PressAndSettle("//UIView/Title/closeButton");
        OpenPartnerHome();
        ExpectText("//UIView/Title/orb/num", "200 / 100");
        // Each production adds 0.2元, so the label reads 0.2 and then 0.4, and the server ends with
        // 40 fen. Both show the same toast, so the second is recognised by a higher count.
        for (const char* cash : {"0.2 元", "0.4 元"}) {
            const int toasts = ToastCount("收入已发放");
            PressAndSettle("//UIView/Title/corBtn");
            WaitFor("the production's toast", [&] { return ToastCount("收入已发放") > toasts; });
            Advance(1.0);
            ExpectText("//UIView/Down/cashText", cash);
        }
        ExpectEqual(Player()["cooperation_cash_fen"].get<int>(), 40, "the partner cash on the server");
        PressAndSettle("//UIView/Title/closeButton");

        Step("the partner cash withdrawn");
        // Binding WeChat happens on the phone; the server records it, and the game reads it
        // at its next start.
        Admin("/user/set", {{"device_id", device}, {"fields", {{"account_type", 2}}}});
        // The binding was changed only on the server, and the client reads it at start.
        Restart(m_Demo.mode);
        Expect(LocalStorage::IsBindWX(), "the WeChat binding read at start");
        OpenPartnerHome();
        PressAndSettle("//UIView/Down/withdrawButton");
        WaitForObject("//Withdraw/panel/withdrawBtn");
        ExpectText("//Withdraw/panel/cashCard/cashText", "0.4元");
        PressAndSettle("//Withdraw/panel/withdrawBtn");
        WaitFor("the withdrawal's toast", [&] { return Toasted("提现成功"); });
        Frames(40);
        ExpectText("//Withdraw/panel/cashCard/cashText", "0元");
        // The withdrawal takes the whole 40 fen, and the record opened next must show the same
        // 0.4元.
        ExpectEqual(Player()["cooperation_cash_fen"].get<int>(), 0, "the partner cash after the withdrawal");
        PressAndSettle("//Withdraw/panel/recordsButton");
        WaitForObject("//MoneyRecordView//Content/recordItem");
        ExpectText("//MoneyRecordView//Content/recordItem/money", "0.4 元");
        ExpectText("//MoneyRecordView//Content/recordItem/title", "合伙人提现");
        PressAndSettle("//MoneyRecordView/panel/closeButton");
        PressAndSettle("//Withdraw/panel/backButton");
        PressAndSettle("//UIView/Title/closeButton");

        Step("ten waterings");
        WaterUntil([&] { return Player()["today"]["feed_count"].get<int>() >= 10; });
        Step("the clock-in of the sixth day");
        // Days 5 and 6 make two days in a row; the day missed before them does not count.
        CollectClockInTask("连续打卡2天", "", 0);
        Step("the treasure box");
        OpenTreasureBox();
        Evening();
    }

    // Fifty waterings in all finish the first production task: a cow to adopt.
    void PlayDay7() {
        NextMorning(7);
        Step("yesterday's place on the leaderboard");
        CollectYesterdaysFirstPlace();
        Step("yesterday's watering reward");
        CollectYesterdaysWater();
        Step("a cow for fifty waterings");
        Press(Home("Pasture/lands/land2/addproduct"));
        WaitForObject(std::string(kCowTask) + "1");
        Frames(5);
        // Day 1 had ten waterings, days 2, 3, 5 and 6 at least ten each and day 4 none, so 5 * 10
        // = 50 are reached before this morning's first watering.
        ExpectText(std::string(kCowTask) + "title1", "累计浇水50次 50/50");
        ExpectText(std::string(kCowTask) + "1/Text", "领取");
        Press(std::string(kCowTask) + "1");
        WaitFor("the task's cow", [&] { return Toasted("领取1头牛"); });
        Frames(2);
        // Claiming the task only makes a cow available; it reaches the pasture with the press on
        // the get button that follows.
        ExpectText("//AddView/MainContent/showcase/num", "可领:1");
        Press(kCowGet);
        WaitFor("the cow page to close", [&] { return UIManager::Instance()->FindUI("AddView") == nullptr; });
        WaitFor("the third cow on the pasture", [&] { return Shown(Common("CowInfo/cowNumText")) == "当前奶牛3只"; });
        ExpectEqual(Player()["cow_count"].get<int>(), 2, "the cows on the server's lands");
        ExpectText(Common("CowInfo/yiledText"), "牛奶产量13倍");
        Step("ten waterings");
        WaterUntil([&] { return Player()["today"]["feed_count"].get<int>() >= 10; });
        Step("the clock-in of the seventh day");
        // The streak is at three days again, but its 1元 was collected on day 3, so no red packet
        // is expected.
        CollectClockInTask("连续打卡3天", "", 0);
        Step("the treasure box");
        OpenTreasureBox();
        Evening();
    }

    // The order is fixed, because each later day starts from the evening before it.
    void PlayWeek() {
        PlayDay1();
        PlayDay2();
        PlayDay3();
        PlayDay4();
        PlayDay5();
        PlayDay6();
        PlayDay7();
    }

    Demo m_Demo = Demo::FromEnvironment();
    int m_Pictures = 0;
    int m_Day = 0;
    // Written by Evening and read the next morning, when the server's "today" has already started
    // again.
    int m_YesterdayGrams = 0;
    // Empty means there is no finished step to show.
    std::string m_Step;
    // Optional, so that Step can end one trace and start the next while the fixture lives on.
    std::optional<testing::ScopedTrace> m_Trace;
};

TEST_F(FirstWeek, ANewPlayersFirstWeekPlaysThroughEveryPage) {
    const auto started = std::chrono::steady_clock::now();
    try {
        PlayWeek();
    } catch (const StepFailed& failure) {
        // Only failed steps are caught here; gtest reports other exceptions itself. FAIL returns
        // from the test, so the time below is printed only for a week that was played to its end.
        FAIL() << failure.what();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("the first week took %.1f s of wall time\n", seconds);
}

}  // namespace
}  // namespace startup_test
