// Offscreen pictures of the partner home, the partner list, the missions and the withdrawal
// page against committed references (ORCHARD_UPDATE_REFERENCES=1 rewrites them).
#include "tests/client/rewards/sharemoney/PartnerFixture.h"

namespace partner_test {
namespace {

class PartnerScreens : public PartnerFixture {
protected:
    PartnerScreens() {
        Boot(ClientMode::Offscreen);
        SeedPartner(1, "阿明", 12);
        SeedPartner(1, "小红", 3);
        SeedPartner(2, "老王", 5);
        SetFields({{"cooperation_energy", 64}, {"cooperation_cash_fen", 150}});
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

}  // namespace
}  // namespace partner_test
