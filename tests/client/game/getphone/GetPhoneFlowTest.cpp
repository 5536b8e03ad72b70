// The collect-phone page end to end: the headless client against the reference server,
// moved through game days with the admin interface and pressed through the automation driver.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <utility>
#include <vector>

#include "client/framework/UIBlock.h"
#include "client/game/getphone/Content1.h"
#include "client/game/getphone/Content2.h"
#include "client/game/getphone/PhoneContentUI.h"
#include "client/game/getphone/TipUI.h"
#include "client/server/GameConsts.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/client/game/getphone/GetPhoneFixture.h"

namespace getphone_test {
namespace {

// The constructor boots the client, so every test begins in the running game. Counters are set
// through SetPlayer and the admin interface before OpenPage(), since the page takes its state from
// the server when it opens; changing them while it is open makes the page and the server disagree,
// which the refusal test uses. After a click the tests poll for the visible result and then call
// SettleRequests(), so that follow-up requests are finished before counters and buttons are read.
class GetPhoneFlow : public GetPhoneFixture {
protected:
    GetPhoneFlow() { Start(); }

    // One character per day in order, x for a done mark and a dot for none: three signed days read
    // "xxx....".
    std::string DaysDone() {
        std::string marks;
        for (int day = 1; day <= 7; ++day)
            marks += Exists(std::string(kSign) + "day" + std::to_string(day) + "/done") ? 'x' : '.';
        return marks;
    }
};

TEST_F(GetPhoneFlow, SigningInOnConsecutiveDaysPaysTheDaysPieces) {
    OpenPage();
    EXPECT_EQ(Text(std::string(kPage) + "upUI/num"), "0 / 100");
    EXPECT_FALSE(Exists(std::string(kPage) + "upUI/progressTrack/progress")) << "no pieces, no bar";
    std::string pieces;
    // Joins the seven labels into one string, so a single comparison covers each day's amount and
    // their order.
    for (int day = 1; day <= 7; ++day) pieces += Text(std::string(kSign) + "day" + std::to_string(day) + "/num");
    EXPECT_EQ(pieces, "1122335");
    EXPECT_EQ(DaysDone(), ".......");
    ASSERT_TRUE(Interactable(std::string(kSign) + "signBtn"));

    Ok({{"cmd", "click"}, {"path", std::string(kSign) + "signBtn"}});  // the video plays at once on the desktop
    // The mark appears once the server has accepted the sign-in. The settle that follows matters
    // because the button, the pieces and the draw count are read next.
    ASSERT_TRUE(StepUntil([&] { return DaysDone() == "x......"; }));
    SettleRequests();
    EXPECT_FALSE(Interactable(std::string(kSign) + "signBtn")) << "once a day";
    EXPECT_EQ(Text(std::string(kPage) + "upUI/num"), "1 / 100");
    EXPECT_EQ(Player()["phone_debris"], 1);
    EXPECT_EQ(Text(std::string(kLottery) + "rollBtn/num"), "1") << "the sign-in's draw shows at once";
    EXPECT_TRUE(Interactable(std::string(kLottery) + "rollBtn"));
    // The page is closed before the day changes, so that reopening it loads the new day's state.
    ClosePage();

    NextDay();
    OpenPage();
    // Yesterday's mark stays, while the button is free again. Day two also pays one piece, which
    // takes the total from 1 to 2.
    EXPECT_EQ(DaysDone(), "x......");
    ASSERT_TRUE(Interactable(std::string(kSign) + "signBtn"));
    Ok({{"cmd", "click"}, {"path", std::string(kSign) + "signBtn"}});
    ASSERT_TRUE(StepUntil([&] { return DaysDone() == "xx....."; }));
    SettleRequests();
    EXPECT_EQ(Text(std::string(kPage) + "upUI/num"), "2 / 100");
    EXPECT_EQ(Player()["phone_debris"], 2);
    EXPECT_EQ(Text(std::string(kLottery) + "rollBtn/num"), "2") << "each sign-in also gives a draw";
}

TEST_F(GetPhoneFlow, SignInStatesByDaysSignedAndWhetherTodayIsDone) {
    struct Case {
        int days;
        int signedToday;
        const char* marks;
        bool button;
    };
    // The marks follow the number of days, and the button follows only whether today is signed: 3
    // days with today done blocks it, 6 without today does not. After 7 days the full row of marks
    // stays until the next sign-in.
    for (const Case c : {Case{0, 0, ".......", true}, Case{3, 1, "xxx....", false}, Case{6, 0, "xxxxxx.", true},
                         Case{7, 0, "xxxxxxx", true}}) {
        SetPlayer({{"phone_sign_in_days", c.days}});
        Admin("/user/daily", {{"device_id", device}, {"name", "phone_signed"}, {"value", c.signedToday}});
        OpenPage();
        EXPECT_EQ(DaysDone(), c.marks) << c.days;
        EXPECT_EQ(Interactable(std::string(kSign) + "signBtn"), c.button) << c.days;
        ClosePage();
    }
    // After the seventh day a new week of sign-ins begins with day one.
    const int before = Player()["phone_debris"].get<int>();
    OpenPage();
    Ok({{"cmd", "click"}, {"path", std::string(kSign) + "signBtn"}});
    ASSERT_TRUE(StepUntil([&] { return DaysDone() == "x......"; }));
    SettleRequests();
    EXPECT_EQ(Player()["phone_debris"].get<int>() - before, 1);
}

// What each slot of the server's wheel pays, by prize id: the counter and its change.
const std::map<int, std::pair<const char*, int>> kPhonePrizes{
    {1, {"phone_debris", 1}}, {2, {"red_packet_debris", 1}}, {3, {"milk", 10}},
    {4, {"phone_debris", 2}}, {5, {"red_packet_debris", 2}}, {6, {"milk", 20}},
    {7, {"phone_debris", 5}}, {8, {"red_packet_debris", 5}}};

TEST_F(GetPhoneFlow, ADrawAfterAVideoWalksToTheSlotTheServerChose) {
    // Two draws, because the second one starts with the first one's slot still lit and must clear
    // it.
    SetPlayer({{"phone_draw_count", 2}});
    OpenPage();
    EXPECT_EQ(Text(std::string(kLottery) + "rollBtn/num"), "2");
    EXPECT_EQ(Text(std::string(kLottery) + "dayLeft"), "5");
    EXPECT_EQ(Text(std::string(kLottery) + "item1/tip"), "手机碎片*1");
    EXPECT_EQ(Text(std::string(kLottery) + "item3/tip"), "牛奶*10");
    ASSERT_TRUE(Interactable(std::string(kLottery) + "rollBtn"));
    // Taken once for both draws; it stays usable because the page is not closed inside the loop.
    Content2* lottery = Page()->contentUI->content2.get();

    for (int draw = 1; draw <= 2; ++draw) {
        // A fresh snapshot for each draw, so that the second is not measured together with the
        // first.
        const engine::Json before = Player();
        Ok({{"cmd", "click"}, {"path", std::string(kLottery) + "rollBtn"}});
        EXPECT_EQ(lottery->LitSlot(), -1) << "draw " << draw << ": the last draw's slot is cleared first";
        std::vector<int> lit;
        ASSERT_TRUE(StepUntil([&] {
            const int now = lottery->LitSlot();
            // Several polls can see the same slot, so a slot is recorded only when it differs from
            // the last one: 0, 0, 1, 1, 2 becomes 0, 1, 2. A value of -1 means nothing is lit and
            // is skipped.
            if (now >= 0 && (lit.empty() || lit.back() != now)) lit.push_back(now);
            // The walk has ended once the index has moved past the target, not when it reaches it.
            return lottery->curIndex > lottery->endIndex;
        }));
        SettleRequests();
        const engine::Json after = Player();
        // The prize is worked out from the server's counters alone. The amounts differ within each
        // counter, so one change fits one id: red_packet_debris up by 2 is prize 5. Zero is no
        // prize id and means nothing matched.
        int paid = 0;
        for (const auto& [id, prize] : kPhonePrizes) {
            if (after[prize.first].get<int>() - before[prize.first].get<int>() == prize.second) paid = id;
        }
        ASSERT_NE(paid, 0) << "draw " << draw;
        // endIndex counts steps over all the laps, so the remainder is the slot: with 8 slots,
        // step 43 ends on slot 3. wheelId then tells which prize lies there, which must be the one
        // that was paid.
        const int slot = lottery->endIndex % Content2::kSlots;
        EXPECT_EQ(lottery->wheelId[static_cast<size_t>(slot)], paid) << "draw " << draw;
        EXPECT_EQ(lit.back(), slot);
        // Steps 0 to endIndex each light one slot, so an end at 43 gives 44 entries. This also
        // needs the polling to catch every step; a skipped one would shorten the list.
        EXPECT_EQ(static_cast<int>(lit.size()), lottery->endIndex + 1) << "40 laps' worth of steps and the slot";
        for (size_t i = 0; i < lit.size(); ++i) EXPECT_EQ(lit[i], static_cast<int>(i % 8)) << "step " << i;
        // The draw has to refresh the other sections as well, whichever prize it was: the pieces
        // above, the red packets and the local milk count are all compared with the server.
        EXPECT_EQ(Text(std::string(kPage) + "upUI/num"), std::to_string(after["phone_debris"].get<int>()) + " / 100");
        EXPECT_EQ(Text(std::string(kPackets) + "num"),
                  std::to_string(after["red_packet_debris"].get<int>()) + " / 100");
        EXPECT_EQ(LocalStorage::ScbFruitCount().Value(), after["milk"].get<int>()) << "draw " << draw;
        // Two separate limits fall together: the five draws allowed in a day and the player's
        // stock of two. After the second draw they read 3 and 0.
        EXPECT_EQ(Text(std::string(kLottery) + "dayLeft"), std::to_string(5 - draw));
        EXPECT_EQ(Text(std::string(kLottery) + "rollBtn/num"), std::to_string(2 - draw));
        const auto& prize = kPhonePrizes.at(paid);
        // The std::string makes this a comparison of text; two plain const char pointers would be
        // compared by address.
        const char* kind = prize.first == std::string("milk")           ? "牛奶"
                           : prize.first == std::string("phone_debris") ? "手机碎片"
                                                                        : "红包碎片";
        EXPECT_TRUE(Toasted(std::string("恭喜获得") + kind + std::to_string(prize.second) + "个")) << "draw " << draw;
    }
    // Three draws are left for the day, but the stock is empty, and that alone disables the
    // button.
    EXPECT_FALSE(Interactable(std::string(kLottery) + "rollBtn")) << "no draw left";
}

TEST_F(GetPhoneFlow, ButtonsFollowTheCountsTheServerSends) {
    struct Case {
        int draws;
        int drawsUsedToday;
        int redPackets;
        bool roll;
        bool get;
    };
    // Rolling needs both a draw in stock and fewer than five used today: 3 in stock with 5 used is
    // blocked, with 4 used it is allowed. The red packet button opens at exactly 100, so 99 is
    // refused while 100 and 150 pass.
    for (const Case c : {Case{0, 0, 99, false, false}, Case{3, 5, 100, false, true}, Case{3, 4, 150, true, true}}) {
        SetPlayer({{"phone_draw_count", c.draws}, {"red_packet_debris", c.redPackets}});
        Admin("/user/daily", {{"device_id", device}, {"name", "phone_draws_used"}, {"value", c.drawsUsedToday}});
        OpenPage();
        EXPECT_EQ(Interactable(std::string(kLottery) + "rollBtn"), c.roll) << c.draws << " " << c.drawsUsedToday;
        EXPECT_EQ(Interactable(std::string(kPackets) + "getBtn"), c.get) << c.redPackets;
        ClosePage();
    }
}

TEST_F(GetPhoneFlow, ThePageLaysItsCanvasOutByHeightWhileOpen) {
    // The scaler sits on a parent of the page, so it can still be read after the page has closed.
    engine::CanvasScaler* scaler = nullptr;
    OpenPage();
    scaler = Page()->GetGameObject().GetComponentInParent<engine::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->screenMatchMode, engine::ScreenMatchMode::MatchWidthOrHeight);
    // 1 means the height alone decides the scale; 0 would be the width.
    EXPECT_EQ(scaler->matchWidthOrHeight, 1.0f);
    Ok({{"cmd", "click"}, {"path", std::string(kPage) + "upUI/adressButton"}});
    EXPECT_TRUE(Toasted("手机碎片不足，快去参加活动获得碎片吧"));
    ClosePage();
    EXPECT_EQ(Page(), nullptr);
    // The mode is given back on closing, so that the other pages on this canvas are not laid out
    // by height.
    EXPECT_EQ(scaler->screenMatchMode, engine::ScreenMatchMode::Expand);
}

TEST_F(GetPhoneFlow, TheTickerNamesAMadeUpWinnerEveryFewSeconds) {
    OpenPage();
    TipUI* tip = Page()->GetGameObject().Find("TipUI")->GetComponent<TipUI>();
    // A known three-digit prefix, four literal stars, four digits and one of two prizes.
    // regex_match needs the whole line to fit, so stray text before or after it fails.
    const std::regex line("恭喜玩家(139|151|188|132|155|180|130|177)\\*\\*\\*\\*[0-9]{4}成功兑换了(手机|50元红包)！");
    // Counted from the first line, not from the page's opening: how long the page took to load
    // depends on the machine, and the manual clock runs on while it loads.
    ASSERT_TRUE(StepUntil([&] { return tip->Refreshes() == 1; }));
    const std::string first = Text(std::string(kPage) + "TipUI/text");
    EXPECT_TRUE(std::regex_match(first, line)) << first;
    Ok({{"cmd", "advance"}, {"seconds", 4.9}});
    EXPECT_EQ(tip->Refreshes(), 1) << "the next one no sooner than 5 s later";
    // 4.9 s stays just under the shortest wait of 5 s. Together with this 5.5 s it makes 10.4 s,
    // past the longest wait of 10 s with 0.4 s left for the slide.
    Ok({{"cmd", "advance"}, {"seconds", 5.5}});
    EXPECT_EQ(tip->Refreshes(), 2) << "the next one at most 10 s later (and its slide)";
    EXPECT_TRUE(std::regex_match(Text(std::string(kPage) + "TipUI/text"), line));
    auto* rect = dynamic_cast<engine::RectTransform*>(&tip->text->GetTransform());
    EXPECT_EQ(rect->AnchoredPosition().y, 0.0f) << "the line is back in place";
}

TEST_F(GetPhoneFlow, RefusedSignInsAndDrawsSayTheyFailedAndFreeTheirButtons) {
    SetPlayer({{"phone_draw_count", 1}});
    // Opened while the player can still sign in and draw, so both buttons are enabled; the changes
    // below reach the server but not the open page.
    OpenPage();
    // Signed in and drawn elsewhere meanwhile: the server refuses both.
    Admin("/user/daily", {{"device_id", device}, {"name", "phone_signed"}, {"value", 1}});
    SetPlayer({{"phone_draw_count", 0}});
    Ok({{"cmd", "click"}, {"path", std::string(kSign) + "signBtn"}});
    EXPECT_TRUE(StepUntil([&] { return Toasted(Content1::kFailedToast); }));
    SettleRequests();
    // Usable again although the server holds today as signed: the page keeps the state it loaded,
    // and a refusal only ends the attempt.
    EXPECT_TRUE(Interactable(std::string(kSign) + "signBtn"));
    EXPECT_FALSE(UIBlock::IsShowing());
    Ok({{"cmd", "click"}, {"path", std::string(kLottery) + "rollBtn"}});
    EXPECT_TRUE(StepUntil([&] { return Toasted(Content2::kFailedToast); }));
    SettleRequests();
    EXPECT_TRUE(Interactable(std::string(kLottery) + "rollBtn"));
    EXPECT_FALSE(UIBlock::IsShowing());
    // The walk starts only after the server has named a slot, so a refused draw lights nothing.
    EXPECT_EQ(Page()->contentUI->content2->LitSlot(), -1) << "no walk";
}

TEST_F(GetPhoneFlow, AnOpeningThatFailsLeavesTheTemplatesLookAndNoBlock) {
    // Replaced after the boot and before the opening, so the page itself appears but its data
    // never arrives.
    GameConsts broken = GameConsts::Current();
    broken.SERVER_URL = "http://127.0.0.1:9";  // the discard port: nothing answers
    GameConsts::Install(broken);
    UIManager::Require().OpenUIAsyncForget(GetPhoneView::kPagePath);
    ASSERT_TRUE(StepUntil([&] { return Page() != nullptr; }));
    // Lets the manual clock run on so that the failed opening can finish its handling before the
    // block is checked.
    Ok({{"cmd", "advance"}, {"seconds", 5}});
    EXPECT_FALSE(UIBlock::IsShowing());
    EXPECT_FALSE(Page()->Loaded());
    EXPECT_EQ(Text(std::string(kPage) + "upUI/num"), "0 / 100");
    // The proof that nothing was filled in: the server's amount for day seven is 5, and the
    // template says 1. The "0 / 100" above would read the same for a new player.
    EXPECT_EQ(Text(std::string(kSign) + "day7/num"), "1");
}

TEST_F(GetPhoneFlow, TheHomeScreensButtonOpensThePage) {
    SetPlayer({{"milk", 5}});  // the button shows from three fruit on
    // The constructor has already booted once; booting again builds the home screen with the new
    // milk count.
    Start();
    const std::string button = "//GameUIView/CommonUI/collectionBtn/UICollection";
    ASSERT_TRUE(StepUntil([&] { return Exists(button); }));
    Ok({{"cmd", "click"}, {"path", button}});
    // Opened by the button instead of OpenPage(), so the test has to wait for the loading itself.
    ASSERT_TRUE(StepUntil([&] { return Page() && Page()->Loaded(); }));
    EXPECT_EQ(Text(std::string(kPage) + "upUI/num"), "0 / 100");
    ClosePage();
    EXPECT_EQ(Page(), nullptr);
}

}  // namespace
}  // namespace getphone_test
