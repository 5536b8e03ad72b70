// Offscreen pictures of the partner home, the partner list, the missions and the withdrawal
// page against committed references (ORCHARD_UPDATE_REFERENCES=1 rewrites them).
#include "tests/client/rewards/sharemoney/PartnerFixture.h"

namespace partner_test {
namespace {

class PartnerScreens : public PartnerFixture {
protected:
    PartnerScreens() {
        // Dates show on the record pages: the server's clock stands still at a known time
        // (10:00 on 2026-06-15 in the game's time zone) from before the client syncs with it.
        Admin("/clock", {{"now", 1781488800}});
        Boot(ClientMode::Offscreen);
        SeedPartner(1, "阿明", 12);
        SeedPartner(1, "小红", 3);
        SeedPartner(2, "老王", 5);
        // A known code: the invite QR picture is the same on every run.
        SetFields({{"cooperation_energy", 64}, {"cooperation_cash_fen", 150}, {"invite_code", "GY8K3M"}});
    }
};

TEST_F(PartnerScreens, PartnerHomeListMissionsAndWithdrawalLookAsCommitted) {
    OpenPartnerHome();
    Settle(60);
    ExpectMatchesReference("partner_home");

    Click("//UIView/Down/allButton");
    ASSERT_TRUE(WaitFor("//AllPartnerView/panel/firstView/notempty"));
    Settle(60);
    ExpectMatchesReference("all_partners");
    Click("//AllPartnerView/panel/closeButton");

    Click("//UIView/Down/recruitButton");
    ASSERT_TRUE(WaitFor("//MissionView/panel/list/Viewport/Content/missonItem"));
    Settle(60);
    ExpectMatchesReference("missions");
    Click("//MissionView/panel/closeButton");

    Click("//UIView/Down/withdrawButton");
    ASSERT_TRUE(WaitFor("//Withdraw/panel/withdrawBtn"));
    Settle(60);
    ExpectMatchesReference("withdraw");
}

// The smaller pages: the invite-code entry, the player's code with its QR picture, the WeChat
// prompt, the rules, and both record lists.
TEST_F(PartnerScreens, TheInviteCodeWeChatRulesAndRecordPagesLookAsCommitted) {
    Admin("/user/daily", {{"device_id", device}, {"name", "energy_self"}, {"value", 3}});
    Admin("/user/daily", {{"device_id", device}, {"name", "energy_l1"}, {"value", 12}});
    Admin("/partner/withdrawal", {{"device_id", device}, {"cash_fen", 150}});
    OpenPartnerHome();

    UIManager::Require().OpenUIAsyncForget(SharePages::kInputView);
    ASSERT_TRUE(WaitFor("//InputView/panel/confirmButton"));
    Ok({{"cmd", "type"}, {"path", "//InputView/panel/input"}, {"text", "AB12CD"}});
    Settle(60);
    ExpectMatchesReference("input_view");
    Click("//InputView/panel/closeButton");

    Click("//UIView/Title/codeButton");  // unbound: the prompt
    ASSERT_TRUE(WaitFor("//WeChatBindingView/panel/bindButton"));
    Settle(60);
    ExpectMatchesReference("wechat_binding");
    Click("//WeChatBindingView/panel/closeButton");

    Click("//UIView/Title/helpButton");
    ASSERT_TRUE(WaitFor("//RuleView/panel/closeButton"));
    Settle(60);
    ExpectMatchesReference("rules");
    Click("//RuleView/panel/closeButton");

    Click("//UIView/Down/cooperationButton");
    ASSERT_TRUE(WaitFor("//PartnerRecordView//Content/recordItem"));
    Settle(60);
    ExpectMatchesReference("partner_records");
    Click("//PartnerRecordView/panel/closeButton");

    Click("//UIView/Down/withdrawButton");
    ASSERT_TRUE(WaitFor("//Withdraw/panel/recordsButton"));
    Click("//Withdraw/panel/recordsButton");
    ASSERT_TRUE(WaitFor("//MoneyRecordView//Content/recordItem"));
    Settle(60);
    ExpectMatchesReference("money_records");
}

// Bound to WeChat, the invite-code button shows the player's code and the saved QR picture.
TEST_F(PartnerScreens, ThePlayersInviteCodeWithItsQrPictureLooksAsCommitted) {
    BindWechatAndRestart(ClientMode::Offscreen);
    OpenPartnerHome();
    Click("//UIView/Title/codeButton");
    ASSERT_TRUE(WaitFor("//CodeView/panel/copyButton"));
    Settle(60);
    EXPECT_EQ(TextAt("//CodeView/panel/code"), "GY8K3M");
    ExpectMatchesReference("code_view");
}

}  // namespace
}  // namespace partner_test
