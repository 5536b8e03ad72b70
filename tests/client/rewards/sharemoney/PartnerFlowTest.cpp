// The partner pages end to end: the headless client against the reference server, pressed
// through the automation driver as a player would.
#include <filesystem>

#include "client/framework/UIBlock.h"
#include "client/framework/UIManager.h"
#include "client/game/home/WateringController.h"
#include "client/rewards/sharemoney/InputPopup.h"
#include "client/rewards/sharemoney/UIWeChatBinding.h"
#include "client/server/GameConsts.h"
#include "client/server/ServerManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "tests/client/rewards/sharemoney/PartnerFixture.h"

namespace partner_test {
namespace {

// Plays the partner pages as a player would, from the invite code through missions and withdrawal
// to pages that fail to load or close too early. The fixture's constructor boots the client, so a
// test body starts on the home screen and first seeds partners, cash or energy on the server, then
// opens the page that loads them. Results are checked on both sides: texts and buttons in the
// client, balances through the server's admin calls. A binding to WeChat is read at login, so the
// test that needs one restarts the client midway and opens its pages anew.
constexpr const char* kBindingPrompt = "//WeChatBindingView/panel/bindButton";

class PartnerFlow : public PartnerFixture {
protected:
    // Booting here puts the client in the game scene before the test body runs. If an assertion in
    // Boot fails, gtest records a fatal failure in the constructor and skips the body.
    PartnerFlow() { Boot(); }

    // Opens the invite-code entry as the home screen opens it at start: its action is the
    // kettle's invitation bonus (counted here), handed over as the open argument, which needs
    // no sight of the popup's type.
    void OpenInviteEntry() {
        // The action counts its runs before it looks for the kettle, so the count holds even when
        // no kettle is found. It captures the fixture and must not run after the test has ended.
        std::function<void()> action = [this] {
            ++invited;
            if (auto* kettle = WateringController::Find()) kettle->AddWater();
        };
        UIManager::Require().OpenUIAsyncForget(SharePages::kInputView, UIArgs{std::move(action)});
        ASSERT_TRUE(WaitFor("//InputView/panel/confirmButton"));
        Settle();
    }
    // Replaces the popup's text with the code and confirms, then runs 60 frames in all, 40 in
    // Click and 20 here, for the server's answer. A failed assertion leaves this helper only, not
    // the calling test.
    void EnterCode(const std::string& code) {
        auto* popup = dynamic_cast<InputPopup*>(UIManager::Instance()->FindUI("InputView"));
        ASSERT_NE(popup, nullptr);
        // After a refused code the popup stays open with the old text in it, so the field is
        // emptied before the next code is typed.
        popup->input->SetText("");
        Ok({{"cmd", "type"}, {"path", "//InputView/panel/input"}, {"text", code}});
        Click("//InputView/panel/confirmButton");
        Settle(20);
    }

    bool Interactable(const std::string& path) {
        auto answer = Ok({{"cmd", "find"}, {"path", path}});
        return answer["objects"][0].value("interactable", false);
    }
    // Takes a path relative to the UI root, starting at Canvas_Window, unlike the driver's paths
    // with a leading double slash. The result is null when the object is missing or carries no
    // Button.
    engine::Button* ButtonAt(const std::string& path) {
        auto* object = UIManager::Instance()->UIRoot()->Find(path);
        return object ? object->GetComponent<engine::Button>() : nullptr;
    }

    // Counts over both openings of the popup in a test; gtest builds a new fixture for each test,
    // so it starts at zero.
    int invited = 0;
};

TEST_F(PartnerFlow, AnInviteCodeIsTakenOnceAndItsWaterComesWithIt) {
    const std::string friendCode = Admin("/user/create", {{"device_id", "friend"}})["invite_code"];
    const std::string otherCode = Admin("/user/create", {{"device_id", "other"}})["invite_code"];
    // The server keeps the water balance under the name grass. All later amounts are compared with
    // this starting value and not with a fixed number.
    const long long water = Player()["grass"];
    OpenInviteEntry();

    // Four kinds of refusal are tried in this test: an empty code, the player's own, an unknown
    // one and, at the end, a second invitation.
    EnterCode("");
    EXPECT_TRUE(Toasted(InputPopup::kEmptyToast));
    EnterCode(Player()["invite_code"]);
    EXPECT_TRUE(Toasted("不能邀请自己"));
    EnterCode("ZZZZZZ");
    EXPECT_TRUE(Toasted("邀请码无效"));
    EXPECT_EQ(invited, 0);
    EXPECT_EQ(Player()["grass"], water) << "refused codes pay nothing";

    EnterCode(friendCode);
    EXPECT_TRUE(Toasted("受邀成功"));
    EXPECT_EQ(invited, 1) << "the opener's action (the kettle's bonus) runs once";
    EXPECT_EQ(LocalStorage::ScbWaterCount().Value(), water + 200) << "the balance the answer carries";
    EXPECT_EQ(TextAt("//GameUIView/CommonUI/watering/num"), std::to_string(water + 200) + "g")
        << "the kettle shows the invitation's water";
    // Success closes the popup, whereas a refusal leaves it open, as the end of the test checks.
    EXPECT_FALSE(PageOpen("InputView"));
    EXPECT_EQ(Player()["grass"].get<long long>(), water + 200);
    EXPECT_EQ(Player()["inviter_id"], Admin("/user", {{"device_id", "friend"}})["id"]);

    // A different friend's valid code is used, so the refusal can only come from the player having
    // been invited already.
    OpenInviteEntry();
    EnterCode(otherCode);
    EXPECT_TRUE(Toasted("已经被邀请过"));
    EXPECT_EQ(invited, 1) << "not called again";
    EXPECT_TRUE(PageOpen("InputView"));
    EXPECT_EQ(Player()["grass"].get<long long>(), water + 200);
}

TEST_F(PartnerFlow, TheHomeButtonOpensThePartnerHomeWithSeededPartnersAndProduction) {
    // Partners fill the places of their level in the order they were seeded, and the first free
    // place shows the invite label.
    SeedPartner(1, "阿明", 12);
    SeedPartner(1, "小红", 3);
    SeedPartner(2, "老王", 5);
    SetFields({{"cooperation_energy", 100}, {"cooperation_cash_fen", 45}});

    Click("//GameUIView/CommonUI/ShareBtn");
    ASSERT_TRUE(StepUntil([&] { return Home() != nullptr && Home()->Loaded(); }));
    Settle();
    const std::string first = "//UIView/Content/partners/first/";
    const std::string second = "//UIView/Content/partners/second/";
    EXPECT_EQ(TextAt(first + "p1/name/Text"), "阿明");
    EXPECT_EQ(TextAt(first + "p2/name/Text"), "小红");
    EXPECT_EQ(TextAt(first + "p3/name/Text"), "邀请");
    EXPECT_EQ(TextAt(second + "p1/name/Text"), "老王");
    EXPECT_EQ(TextAt(second + "p2/name/Text"), "邀请");
    // A taken place's head cannot be pressed, while a free one can, since it opens the invitation.
    EXPECT_FALSE(ButtonAt("Canvas_Window/UIView/Content/partners/first/p1/head")->Interactable());
    EXPECT_TRUE(ButtonAt("Canvas_Window/UIView/Content/partners/first/p3/head")->Interactable());
    EXPECT_FALSE(ButtonAt("Canvas_Window/UIView/Content/partners/second/p1/head")->Interactable());
    EXPECT_TRUE(ButtonAt("Canvas_Window/UIView/Content/partners/second/p6/head")->Interactable());

    EXPECT_EQ(TextAt("//UIView/Title/orb/num"), "100 / 100");
    EXPECT_EQ(TextAt("//UIView/Down/cashText"), "0.45 元");
    EXPECT_EQ(TextAt("//UIView/Down/level"), "【Lv.1】");
    EXPECT_EQ(TextAt("//UIView/Down/rewardCash"), "0.1元");
    EXPECT_EQ(TextAt("//UIView/Down/bar/count"), "0");

    // The invite QR picture is saved for sharing and shown on the page.
    const std::string qr = ReadFile(DataDir() / "QR.png");
    // The first eight bytes of the saved file must be the PNG signature, so an error text saved
    // under this name would fail here.
    EXPECT_EQ(qr.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_NE(Home()->qrImage->sprite, nullptr);

    // The payout turns 100 energy into the level's reward of 0.1 yuan: 45 fen become 55, the orb
    // falls to 0 and the bar rises from 0 to 100.
    Click("//UIView/Title/corBtn");
    EXPECT_TRUE(StepUntil([&] { return Toasted("收入已发放"); }));
    Settle();
    EXPECT_EQ(TextAt("//UIView/Title/orb/num"), "0 / 100");
    EXPECT_EQ(TextAt("//UIView/Down/cashText"), "0.55 元");
    EXPECT_EQ(TextAt("//UIView/Down/bar/count"), "100");
    EXPECT_FALSE(ButtonAt("Canvas_Window/UIView/Title/corBtn")->Interactable()) << "closed until 100 again";
    EXPECT_EQ(Player()["cooperation_cash_fen"], 55);

    // Unbound, an empty head and the invite-code button ask for WeChat first.
    Click(first + "p3/head");
    ASSERT_TRUE(WaitFor(kBindingPrompt));
    Click(kBindingPrompt);
    EXPECT_TRUE(Toasted(UIWeChatBinding::kBindOnPhone));
    EXPECT_FALSE(PageOpen("WeChatBindingView"));
    // The prompt from the head has closed by now, so the one found here must come from the
    // invite-code button.
    Click("//UIView/Title/codeButton");
    EXPECT_TRUE(WaitFor(kBindingPrompt));
    Click("//WeChatBindingView/panel/closeButton");

    Click("//UIView/Title/closeButton");
    EXPECT_FALSE(PageOpen("UIView"));
}

TEST_F(PartnerFlow, EveryLevelHasItsTabAndAnEmptyLevelSaysSo) {
    SeedPartner(1, "阿明", 12);
    OpenPartnerHome();
    Click("//UIView/Down/allButton");
    ASSERT_TRUE(WaitFor("//AllPartnerView/panel/firstView/notempty"));
    EXPECT_EQ(TextAt("//AllPartnerView/panel/firstView/notempty//recordItem/name"), "阿明");
    EXPECT_EQ(TextAt("//AllPartnerView/panel/firstView/notempty//recordItem/num"), "12");
    // The view of a tab that is not chosen must not be found at all, so these checks tell which
    // view is showing.
    EXPECT_FALSE(Exists("//AllPartnerView/panel/secondView"));

    Click("//AllPartnerView/panel/tabs/tab2");
    EXPECT_TRUE(Exists("//AllPartnerView/panel/secondView/empty"));
    EXPECT_FALSE(Exists("//AllPartnerView/panel/secondView/notempty"));
    EXPECT_FALSE(Exists("//AllPartnerView/panel/firstView"));
    EXPECT_TRUE(Exists("//AllPartnerView/panel/tabs/tab2/Underline"));
    EXPECT_FALSE(Exists("//AllPartnerView/panel/tabs/tab1/Underline"));

    Click("//AllPartnerView/panel/tabs/tab2");  // already chosen: nothing moves
    EXPECT_TRUE(Exists("//AllPartnerView/panel/secondView/empty"));
    Click("//AllPartnerView/panel/tabs/tab1");
    EXPECT_TRUE(Exists("//AllPartnerView/panel/firstView/notempty"));
    EXPECT_FALSE(Exists("//AllPartnerView/panel/secondView"));
    Click("//AllPartnerView/panel/closeButton");
    EXPECT_FALSE(PageOpen("AllPartnerView"));
}

TEST_F(PartnerFlow, AMissionIsClaimedOnceAndThePartnerHomesEnergyFollows) {
    SeedPartner(1, "阿明");
    SetFields({{"cooperation_energy", 10}});
    // Sets today's level 1 energy to 4, which makes the first mission claimable and shows up again
    // in the partner records at the end.
    Admin("/user/daily", {{"device_id", device}, {"name", "energy_l1"}, {"value", 4}});
    OpenPartnerHome();
    EXPECT_EQ(TextAt("//UIView/Title/orb/num"), "10 / 100");

    Click("//UIView/Down/recruitButton");
    ASSERT_TRUE(WaitFor("//MissionView//Content/missonItem"));
    const std::string claim = "//MissionView//Content/missonItem[0]/1";
    const std::string recruit = "//MissionView//Content/missonItem[1]/2";
    EXPECT_EQ(TextAt("//MissionView/panel/summary/count"), "1");
    EXPECT_EQ(TextAt(claim + "/Text"), "领取");
    EXPECT_EQ(TextAt(recruit + "/Text"), "招募");
    EXPECT_EQ(TextAt("//MissionView//Content/missonItem[2]/mum1"), "10");
    EXPECT_EQ(TextAt("//MissionView//Content/missonItem[2]/mum2"), "50");

    // The claim pays 5 energy, so 10 become 15. The label changes when the server has answered,
    // hence the wait.
    Click(claim);
    EXPECT_TRUE(StepUntil([&] { return TextAt(claim + "/Text") == "已达成"; }));
    // The driver reports the object's whole path, and its first seven characters are cut off to
    // get the form ButtonAt takes, which starts below the UI root.
    EXPECT_FALSE(ButtonAt(Ok({{"cmd", "find"}, {"path", claim}})["objects"][0]["path"].get<std::string>().substr(7))
                     ->Interactable());
    EXPECT_EQ(Player()["cooperation_energy"], 15);
    // Do is used instead of Ok because the command is expected to fail. The default of true makes
    // an answer without the field fail the test.
    EXPECT_FALSE(Do({{"cmd", "click"}, {"path", claim}}).value("ok", true)) << "a disabled button takes no press";
    Settle();
    EXPECT_EQ(Player()["cooperation_energy"], 15);

    Click(recruit);  // unbound: the QR picture cannot go out yet
    ASSERT_TRUE(WaitFor(kBindingPrompt));
    Click("//WeChatBindingView/panel/closeButton");
    Click("//MissionView/panel/closeButton");
    EXPECT_EQ(TextAt("//UIView/Title/orb/num"), "15 / 100") << "the home's energy follows the claim";

    // Opening the page again loads the missions anew, so the claimed state must come from the
    // server and not from the old page.
    Click("//UIView/Down/recruitButton");
    ASSERT_TRUE(WaitFor(claim));
    EXPECT_EQ(TextAt(claim + "/Text"), "已达成") << "claimed for good";
    Click("//MissionView/panel/closeButton");

    Click("//UIView/Down/cooperationButton");
    ASSERT_TRUE(WaitFor("//PartnerRecordView//Content/recordItem"));
    EXPECT_EQ(TextAt("//PartnerRecordView//Content/recordItem/mum2"), "4");
    EXPECT_EQ(TextAt("//PartnerRecordView//Content/recordItem/mum4"), "4");
    EXPECT_EQ(TextAt("//PartnerRecordView//Content/recordItem/frame/time").size(), 10u) << "YYYY-MM-DD";
}

TEST_F(PartnerFlow, AWithdrawalAsksForWeChatFirstThenPaysAndShowsInTheRecords) {
    // 150 fen, shown as 1.5 yuan on the withdrawal page.
    SetFields({{"cooperation_cash_fen", 150}});
    OpenPartnerHome();
    Click("//UIView/Down/withdrawButton");
    ASSERT_TRUE(WaitFor("//Withdraw/panel/withdrawBtn"));
    EXPECT_EQ(TextAt("//Withdraw/panel/cashCard/cashText"), "1.5元");
    Click("//Withdraw/panel/recordsButton");
    ASSERT_TRUE(WaitFor("//MoneyRecordView/panel/empty")) << "no withdrawal yet";
    Click("//MoneyRecordView/panel/closeButton");
    Click("//Withdraw/panel/withdrawBtn");
    ASSERT_TRUE(WaitFor(kBindingPrompt)) << "20201: WeChat first";
    EXPECT_EQ(Player()["cooperation_cash_fen"], 150);

    // The client learns of the binding at login, so it is started again. The pages opened before
    // are gone with the old client and the path to the withdrawal is walked once more.
    BindWechatAndRestart();
    OpenPartnerHome();
    Click("//UIView/Down/withdrawButton");
    ASSERT_TRUE(WaitFor("//Withdraw/panel/withdrawBtn"));
    Click("//Withdraw/panel/withdrawBtn");
    EXPECT_TRUE(StepUntil([&] { return Toasted("提现成功"); }));
    Settle();
    // A withdrawal takes the whole balance, so both the page and the server are left with zero.
    EXPECT_EQ(TextAt("//Withdraw/panel/cashCard/cashText"), "0元");
    EXPECT_EQ(Player()["cooperation_cash_fen"], 0);

    Click("//Withdraw/panel/withdrawBtn");  // nothing left: refused here, below 0.3 yuan
    EXPECT_TRUE(Toasted("金额不足"));

    Click("//Withdraw/panel/recordsButton");
    ASSERT_TRUE(WaitFor("//MoneyRecordView//Content/recordItem"));
    EXPECT_EQ(TextAt("//MoneyRecordView//Content/recordItem/money"), "1.5 元");
    EXPECT_EQ(TextAt("//MoneyRecordView//Content/recordItem/title"), "合伙人提现");
    EXPECT_FALSE(Exists("//MoneyRecordView/panel/empty"));
    Click("//MoneyRecordView/panel/closeButton");
    Click("//Withdraw/panel/backButton");
    EXPECT_EQ(TextAt("//UIView/Down/cashText"), "0 元") << "the home's cash follows the withdrawal";

    // Bound, the invitation goes to the share, which this desktop cannot reach: it says so.
    Click("//UIView/Down/invitationButton");
    EXPECT_TRUE(Toasted(SharePages::kShareUnavailable));
    // No binding prompt may appear now, which shows that the button took the way for a bound
    // account.
    EXPECT_FALSE(PageOpen("WeChatBindingView"));

    // The player's own code, with the saved QR picture, and its copy to the clipboard.
    Click("//UIView/Title/codeButton");
    ASSERT_TRUE(WaitFor("//CodeView/panel/copyButton"));
    const std::string code = Player()["invite_code"];
    EXPECT_EQ(TextAt("//CodeView/panel/code"), code);
    Click("//CodeView/panel/copyButton");
    EXPECT_TRUE(Toasted("已复制到剪切板"));
    // The driver lists the texts put on the clipboard, and the last one is the copy just made.
    EXPECT_EQ(Ok({{"cmd", "opened"}})["clipboard"].back(), code);
}

TEST_F(PartnerFlow, PartnerInfoFailingTwiceIsTriedAgainWithItsToastsAndThenShown) {
    SetFields({{"cooperation_energy", 42}});
    const GameConsts good = GameConsts::Current();
    // The working settings are kept in a copy of their own, since Install replaces the ones in use
    // and they must be put back later.
    GameConsts broken = good;
    broken.SERVER_URL = "http://127.0.0.1:9";  // the discard port: nothing answers
    // A request reads its URL before the hook hears of it, so each hook call picks the server
    // of the next request: the partner lists go out, then the first two partner-info attempts
    // (each under the blocking overlay) go to a server that does not answer.
    Settle(60);  // the home screen's own requests at start are answered
    int attempts = 0;
    const int hook = ServerManager::onRequest().Add([&](bool) {
        // The partner lists are requested without the overlay and do not count. The first attempt
        // makes the count 1 and leaves the broken server for the second; the second makes it 2 and
        // installs the good one, so the third attempt gets through.
        if (UIBlock::IsShowing()) ++attempts;
        GameConsts::Install(attempts >= 2 ? good : broken);
    });
    OpenPartnerHome();
    // The hook refers to locals of this test, so it must be gone before they are.
    ServerManager::onRequest().Remove(hook);
    // The settings are shared by the whole process, so the good ones are put back even if fewer
    // attempts ran than expected.
    GameConsts::Install(good);
    EXPECT_EQ(attempts, 3);
    int retries = 0;
    int giveUps = 0;
    const engine::Json shown = Ok({{"cmd", "toasts"}});
    for (const auto& toast : shown["toasts"]) {
        const std::string text = toast.value("text", std::string());
        // A comparison adds 1 when the text matches and 0 otherwise. Two failed attempts give two
        // retry toasts, and the third, which succeeds, gives none.
        retries += text == ShareView::kRetryToast;
        giveUps += text == ShareView::kGiveUpToast;
    }
    EXPECT_EQ(retries, 2);
    EXPECT_EQ(giveUps, 0);
    EXPECT_EQ(TextAt("//UIView/Title/orb/num"), "42 / 100");
    EXPECT_FALSE(UIBlock::IsShowing()) << "every attempt let the overlay go";
}

TEST_F(PartnerFlow, ThePartnerHomeClosedWhileLoadingFinishesQuietly) {
    SeedPartner(1, "阿明");
    UIManager::Require().OpenUIAsyncForget(SharePages::kShareView);
    ASSERT_TRUE(StepUntil([&] { return Home() != nullptr; }));
    // A weak pointer watches the page without keeping it alive, as a shared one would.
    std::weak_ptr<ShareView> page = Home()->SharedFromThis<ShareView>();
    Home()->Close();  // the partner lists are still on their way
    // Either end is accepted: the page is freed, or it is still held by its loading, which then
    // runs to its end.
    EXPECT_TRUE(StepUntil([&] { return page.expired() || page.lock()->Loaded(); }));
    Settle(60);
    EXPECT_FALSE(PageOpen("UIView"));
    EXPECT_FALSE(UIBlock::IsShowing()) << "no attempt left the overlay up";
}

TEST_F(PartnerFlow, AllPartnersClosedBeforeItsListsCameLeavesNoOverlay) {
    // Opened directly and not from the partner home, so nobody hands over the lists and the page
    // keeps waiting under the overlay.
    UIManager::Require().OpenUIAsyncForget(SharePages::kAllPartnerView);
    ASSERT_TRUE(WaitFor("//AllPartnerView/panel/closeButton"));
    EXPECT_TRUE(UIBlock::IsShowing()) << "waiting for the opener's lists";
    UIManager::Instance()->FindUI("AllPartnerView")->Close();
    Settle();
    // Closing the page must end its wait and release the overlay, or the player could press
    // nothing afterwards.
    EXPECT_FALSE(UIBlock::IsShowing());
}

}  // namespace
}  // namespace partner_test
