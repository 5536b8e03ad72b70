// The partner pages' texts and code tables, case by case.
#include <gtest/gtest.h>

#include "client/rewards/sharemoney/PartnerTexts.h"

namespace {

using Kind = PartnerTexts::Reaction::Kind;

// 99 and 100 sit on either side of the production threshold. 250 shows that energy beyond 100
// still counts as enough.
TEST(PartnerTexts, EnergyCashLevelAndBarTexts) {
    EXPECT_EQ(PartnerTexts::EnergyText(99), "99 / 100");
    EXPECT_FALSE(PartnerTexts::CanProduce(99));
    EXPECT_TRUE(PartnerTexts::CanProduce(100));
    EXPECT_TRUE(PartnerTexts::CanProduce(250));
    EXPECT_EQ(PartnerTexts::LevelText(2), "【Lv.2】");

    struct Cash {
        float yuan;
        const char* home;
        const char* withdraw;
    };
    // The home caption puts a space before 元 and the withdrawal caption does not. Both drop
    // trailing zeros, so 1.5f reads 1.5 and not 1.50. The float's binary error must not show
    // either: 12.34f reads 12.34.
    for (const Cash c : {Cash{0, "0 元", "0元"}, Cash{0.1f, "0.1 元", "0.1元"}, Cash{1.5f, "1.5 元", "1.5元"},
                         Cash{0.3f, "0.3 元", "0.3元"}, Cash{12.34f, "12.34 元", "12.34元"}, Cash{2, "2 元", "2元"}}) {
        EXPECT_EQ(PartnerTexts::CashText(c.yuan), c.home);
        EXPECT_EQ(PartnerTexts::YuanText(c.yuan), c.withdraw);
    }

    struct Bar {
        int total;
        int need;
        float width;
    };
    for (const Bar b : {Bar{10, 4, 361.8f}, Bar{100, 100, 0}, Bar{100, 0, 603}, Bar{100, 36, 385.92f},
                        Bar{0, 0, 0} /* no total: an empty bar, not a division by zero */,
                        Bar{10, 12, 0} /* more missing than the total */, Bar{10, -5, 603}}) {
        // The width is the finished share of a 603-wide bar, held between empty and full. With
        // total 100 and 36 missing, 0.64 * 603 gives 385.92. 12 missing of 10 would be negative
        // and becomes 0, while -5 missing would overfill and stays at 603.
        EXPECT_NEAR(PartnerTexts::ProgressWidth(b.total, b.need), b.width, 0.01f) << b.total << " " << b.need;
    }
}

TEST(PartnerTexts, WithdrawalsBelowThirtyFenAreRefusedBeforeTheServer) {
    EXPECT_TRUE(PartnerTexts::BelowMinimumWithdraw(0));
    EXPECT_TRUE(PartnerTexts::BelowMinimumWithdraw(0.29f));
    // The minimum itself is accepted: 0.3 passes and 0.29 does not.
    EXPECT_FALSE(PartnerTexts::BelowMinimumWithdraw(0.3f));
    EXPECT_FALSE(PartnerTexts::BelowMinimumWithdraw(0.30f));
    EXPECT_FALSE(PartnerTexts::BelowMinimumWithdraw(1.5f));
}

TEST(PartnerTexts, MissionButtonsByStatus) {
    struct Case {
        int status;
        const char* caption;
        std::optional<bool> interactable;
        PartnerTexts::MissionPress press;
    };
    using Press = PartnerTexts::MissionPress;
    // An unset interactable is not the same as false. Status 2 disables the button, while the
    // unknown statuses 7 and -1 give no value for it, along with an empty caption and no press.
    for (const Case& c : {Case{0, "招募", true, Press::Recruit}, Case{1, "领取", true, Press::Claim},
                          Case{2, "已达成", false, Press::None}, Case{7, "", std::nullopt, Press::None},
                          Case{-1, "", std::nullopt, Press::None}}) {
        const auto button = PartnerTexts::MissionButtonFor(c.status);
        EXPECT_EQ(button.caption, c.caption) << c.status;
        EXPECT_EQ(button.interactable, c.interactable) << c.status;
        EXPECT_EQ(button.press, c.press) << c.status;
    }
}

TEST(PartnerTexts, EveryBusinessCodeOfTheInvitationAndTheWithdrawal) {
    struct Case {
        int code;
        Kind kind;
        const char* toast;
    };
    // The reaction depends on the request as well as the code. 20204 is silent for an invitation
    // but means too little money for a withdrawal.
    for (const Case& c :
         {Case{0, Kind::Success, "受邀成功"}, Case{20201, Kind::OpenBinding, ""},
          Case{20301, Kind::Toast, "邀请码无效"}, Case{20302, Kind::Toast, "不能邀请自己"},
          Case{20303, Kind::Toast, "已经被邀请过"}, Case{20204, Kind::Nothing, ""}, Case{1005, Kind::Nothing, ""}}) {
        const auto reaction = PartnerTexts::InviteReaction(c.code);
        EXPECT_EQ(reaction.kind, c.kind) << "invite " << c.code;
        EXPECT_EQ(reaction.toast, c.toast) << "invite " << c.code;
    }
    // Codes without a text of their own, here 20202 and 1005, end in the general failure toast.
    // The invitation ignores 1005 instead, so the two tables cannot share a default.
    for (const Case& c :
         {Case{0, Kind::Success, "提现成功"}, Case{20201, Kind::OpenBinding, ""}, Case{20203, Kind::Toast, "没有库存"},
          Case{20204, Kind::Toast, "金额不足"}, Case{20206, Kind::Toast, "每天只能提现一次"},
          Case{20202, Kind::Toast, "提现失败"}, Case{1005, Kind::Toast, "提现失败"}}) {
        const auto reaction = PartnerTexts::WithdrawReaction(c.code);
        EXPECT_EQ(reaction.kind, c.kind) << "withdraw " << c.code;
        EXPECT_EQ(reaction.toast, c.toast) << "withdraw " << c.code;
    }
}

}  // namespace
