/*
 * Checks the shop's redemption, the invitations between players and the partners' energy, cash and
 * withdrawals, through the server's own request handlers. Admin calls name an account by its
 * device id, while game calls know it by the token from its login. Tests put balances in place,
 * send a request, then compare the reply code and data with the stored state. What one step sets
 * stays set for the next, so refusals for something lacking come before the step that supplies it.
 */
#include "devserver/Codes.h"
#include "engine/crypto/Base64.h"
#include "tests/devserver/DevServerFixture.h"

namespace devserver::test {
namespace {

using engine::Json;

class DevServerCashOut : public DevServerTest {
protected:
    // Hands the reply back unchecked, since a refusal is often the expected result.
    GameReply Redeem(const std::string& token, int sku) {
        return Call("/api/shop/redeem", {{"sku_id", sku}, {"android_id", "aid"}}, token);
    }
};

TEST_F(DevServerCashOut, RedeemRefusesWithEachShopCodeAndPaysWhenAllowed) {
    std::string token = Login("shopper");
    Json address = {{"name", "张三"}, {"phone", "13800000000"}, {"province", "浙江"},
                    {"city", "杭州"}, {"county", "西湖"},       {"detail_address", "1号"}};
    // One attempt at the shop. The rows run in order on one account and their fields add up, so
    // the WeChat row must come before the rows that set account_type 2, and the no-address row
    // before the first one with an address.
    struct Case {
        const char* name;
        Json fields;  // set before the attempt
        bool withAddress;
        int stock;  // of the product tried
        int sku;
        int code;
    };
    // The two "too low" rows sit one below the price: 29 against 30 fen of cash, and 499 against
    // 500 milk.
    std::vector<Case> cases{
        {"cash item needs WeChat", {{"cash", 1000}}, false, 5, 1, codes::kWechatNotBound},
        {"goods need an address", {{"milk", 1000}}, false, 5, 3, codes::kNoAddress},
        {"sold out", {{"milk", 1000}}, true, 0, 3, codes::kOutOfStock},
        {"cash too low", {{"account_type", 2}, {"cash", 29}}, false, 5, 1, codes::kBalanceTooLow},
        {"fruit too low", {{"milk", 499}}, true, 5, 3, codes::kNotEnoughFruit},
        {"cash item paid", {{"account_type", 2}, {"cash", 130}}, false, 5, 1, codes::kOk},
        {"goods paid", {{"milk", 800}}, true, 5, 3, codes::kOk},
    };
    for (const auto& c : cases) {
        SetFields("shopper", c.fields);
        // Stock is set again for each row, so the sold-out row does not spoil the later ones.
        Admin("/shop/stock", {{"sku_id", c.sku}, {"stock", c.stock}});
        if (c.withAddress) {
            ASSERT_EQ(Call("/api/user/address_change", address, token).code, 0);
        }
        auto before = State("shopper");
        auto reply = Redeem(token, c.sku);
        EXPECT_EQ(reply.code, c.code) << c.name;
        auto after = State("shopper");
        // A refused attempt must leave both balances as they were.
        if (c.code != 0) {
            EXPECT_EQ(after["cash"], before["cash"]) << c.name;
            EXPECT_EQ(after["milk"], before["milk"]) << c.name;
        }
    }
    auto list = Call("/api/shop/redeem_list", Json::object(), token).data["items"];
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[2]["status"], "1") << "stock 5 less one";
    // 130 - 30 = 100 in cash, which the later goods row did not touch, and 800 - 500 = 300 in
    // milk.
    EXPECT_EQ(State("shopper")["cash"], 100);
    EXPECT_EQ(State("shopper")["milk"], 300);
    // No product has this id, so the request is refused as a bad parameter.
    EXPECT_EQ(Redeem(token, 42).code, codes::kBadParameter);
}

TEST_F(DevServerCashOut, InvitationsCheckCodeSelfRepeatAndLoops) {
    std::string a = Login("a"), b = Login("b"), c = Login("c");
    std::string codeA = State("a")["invite_code"], codeB = State("b")["invite_code"], codeC = State("c")["invite_code"];
    auto invite = [&](const std::string& token, const std::string& code) {
        return Call("/api/cooperation/invite", {{"invite_code", code}}, token);
    };
    // None of these three refusals ties b to an inviter, so the valid code below still works.
    EXPECT_EQ(invite(b, "ZZZZZZ").code, codes::kInviteCodeInvalid);
    EXPECT_EQ(invite(b, "").code, codes::kBadParameter);
    EXPECT_EQ(invite(b, codeB).code, codes::kCannotInviteSelf);
    auto joined = invite(b, codeA);
    ASSERT_EQ(joined.code, 0);
    // A new account's 300 grass plus the reward of 200.
    EXPECT_EQ(joined.data, (Json{{"grass", 500}, {"reward_type", 3}, {"reward", 200}}));
    // The code is valid, but b already has an inviter and cannot take a second.
    EXPECT_EQ(invite(b, codeC).code, codes::kAlreadyInvited);
    EXPECT_EQ(Call("/api/cooperation/be_invite", Json::object(), b).data["be_invite"], 1);
    // This makes the chain a, b, c, with a at the top. If a now accepted a code from b or c, the
    // chain would close into a loop.
    ASSERT_EQ(invite(c, codeB).code, 0);
    EXPECT_EQ(invite(a, codeB).code, codes::kCannotInviteSelf) << "a's own partner";
    EXPECT_EQ(invite(a, codeC).code, codes::kCannotInviteSelf) << "a's second-level partner";

    auto partners = Call("/api/cooperation/users", Json::object(), a).data;
    // From a's side, b is a level-1 partner and c, invited by b, a level-2 one.
    ASSERT_EQ(partners["level_1_users"].size(), 1u);
    ASSERT_EQ(partners["level_2_users"].size(), 1u);
    EXPECT_EQ(partners["level_2_users"][0]["nick_name"], State("c")["nick_name"]);

    // c's tenth feeding gives energy to c, to b one level up and to a two levels up.
    SetFields("c", {{"grass", 1000}});
    for (int i = 0; i < 10; ++i) Call("/api/pasture/feed", {{"grass", 1}}, c);
    auto records = Call("/api/cooperation/records", Json::object(), a).data["items"];
    ASSERT_EQ(records.size(), 1u);
    // The feeding player is two levels below a, so the energy is entered under level 2.
    EXPECT_EQ(records[0]["level_2_energy"], 1);
    EXPECT_EQ(Call("/api/cooperation/info", Json::object(), b).data["cooperation_energy"], 1);
    auto missions = Call("/api/cooperation/recruit/task/info", Json::object(), a).data;
    EXPECT_EQ(missions["level_1_count"], 1);
    // One level-1 partner is enough for the first mission. Its status is 1 while the reward waits
    // and 2 once it is claimed, and the second mission is still not done.
    EXPECT_EQ(missions["items"][0]["status"], 1);
    auto claimed = Call("/api/cooperation/recruit/task/draw_reward", {{"id", 1}}, a);
    ASSERT_EQ(claimed.code, 0);
    EXPECT_EQ(claimed.data["cooperation_energy"], 1 + 5) << "the level-2 energy plus the reward";
    EXPECT_EQ(claimed.data["task_info"]["items"][0]["status"], 2);
    EXPECT_EQ(Call("/api/cooperation/recruit/task/draw_reward", {{"id", 2}}, a).code, codes::kTaskNotDone);
}

TEST_F(DevServerCashOut, PartnerProductionAndWithdrawalRules) {
    std::string token = Login("partner");
    auto info = Call("/api/cooperation/info", Json::object(), token).data;
    EXPECT_EQ(info["invite_code"], State("partner")["invite_code"]);
    // The picture comes as Base64 text, so it is decoded before its first bytes are compared.
    std::string qr = engine::Base64Decode(info["invite_qr_code"].get<std::string>());
    EXPECT_EQ(qr.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << "the invite QR is a PNG picture";
    EXPECT_EQ(Call("/api/cooperation/production", Json::object(), token).code, codes::kNotEnoughEnergy);
    // One short of the 100 energy that a production costs. With 125, one production leaves 25.
    SetFields("partner", {{"cooperation_energy", 99}});
    EXPECT_EQ(Call("/api/cooperation/production", Json::object(), token).code, codes::kNotEnoughEnergy);
    SetFields("partner", {{"cooperation_energy", 125}});
    auto made = Call("/api/cooperation/production", Json::object(), token);
    ASSERT_EQ(made.code, 0);
    EXPECT_FLOAT_EQ(made.data["production_reward_cash"].get<float>(), 0.1f);
    EXPECT_EQ(made.data["cooperation_info"]["cooperation_energy"], 25);
    EXPECT_EQ(made.data["cooperation_info"]["production_count"], 1);

    // Sends a new request at each call, so the same withdrawal can be tried again as the account
    // changes.
    auto withdraw = [&] { return Call("/api/cooperation/withdraw", {{"android_id", "aid"}}, token); };
    // The account lacks both the binding and the cash, and the binding is what the server names
    // first.
    EXPECT_EQ(withdraw().code, codes::kWechatNotBound);
    SetFields("partner", {{"account_type", 2}});
    EXPECT_EQ(withdraw().code, codes::kBalanceTooLow);
    // Balances are stored in fen and reported in yuan, so 45 fen shows up in the history as 0.45.
    // The withdrawal takes the whole balance.
    SetFields("partner", {{"cooperation_cash_fen", 45}});
    auto paid = withdraw();
    ASSERT_EQ(paid.code, 0);
    EXPECT_FLOAT_EQ(paid.data["cooperation_cash"].get<float>(), 0.0f);
    // Fills the balance again, so that the daily limit is the one reason left to refuse.
    SetFields("partner", {{"cooperation_cash_fen", 45}});
    EXPECT_EQ(withdraw().code, codes::kOneWithdrawalPerDay);
    auto history = Call("/api/cooperation/withdraw/records", Json::object(), token).data["items"];
    ASSERT_EQ(history.size(), 1u);
    EXPECT_FLOAT_EQ(history[0]["cash"].get<float>(), 0.45f);
    // The 45 fen from the refused try is still there and is paid on the new day.
    Admin("/rollover");
    EXPECT_EQ(withdraw().code, 0);
}

TEST_F(DevServerCashOut, SeededPartnersFillBothLevelsAndSeededWithdrawalsShowInTheRecords) {
    std::string token = Login("host");
    // AdminStatus is used for calls that should fail, because Admin itself fails the test on any
    // status but 200.
    EXPECT_EQ(AdminStatus("/partner/seed", {{"device_id", "host"}, {"level", 2}}), 409)
        << "a level-2 partner needs a level-1 partner to hang under";
    Admin("/partner/seed", {{"device_id", "host"}, {"level", 1}, {"nick_name", "阿明"}, {"cooperation_energy", 7}});
    Admin("/partner/seed", {{"device_id", "host"}, {"level", 1}, {"nick_name", "小红"}});
    // The server picks the parent by itself: the level-1 partner seeded last, which is the second
    // one here.
    Admin("/partner/seed", {{"device_id", "host"}, {"level", 2}, {"nick_name", "老王"}});
    EXPECT_EQ(AdminStatus("/partner/seed", {{"device_id", "host"}, {"level", 3}}), 400);
    auto friendState = Admin("/user/create", {{"device_id", "friend"}});
    EXPECT_EQ(friendState["inviter_id"], Json()) << "a fresh account, invited by nobody";
    EXPECT_EQ(AdminStatus("/user/create", {{"device_id", "friend"}}), 409);
    SetFields("host", {{"invite_code", "HOST01"}});
    EXPECT_EQ(State("host")["invite_code"], "HOST01");
    // An invite code belongs to one account, so giving the friend a code already in use is a
    // conflict.
    EXPECT_EQ(AdminStatus("/user/set", {{"device_id", "friend"}, {"fields", {{"invite_code", "HOST01"}}}}), 409);
    auto partners = Call("/api/cooperation/users", Json::object(), token).data;
    ASSERT_EQ(partners["level_1_users"].size(), 2u);
    // Compares the whole object, so a field added to the partner list would fail here too.
    EXPECT_EQ(partners["level_1_users"][0], (Json{{"nick_name", "阿明"}, {"avatar", ""}, {"cooperation_energy", 7}}));
    ASSERT_EQ(partners["level_2_users"].size(), 1u);
    EXPECT_EQ(partners["level_2_users"][0]["nick_name"], "老王") << "under the newest level-1 partner";
    auto missions = Call("/api/cooperation/recruit/task/info", Json::object(), token).data;
    EXPECT_EQ(missions["level_1_count"], 2);

    Admin("/partner/withdrawal", {{"device_id", "host"}, {"cash_fen", 150}});
    auto history = Call("/api/cooperation/withdraw/records", Json::object(), token).data["items"];
    ASSERT_EQ(history.size(), 1u);
    // 150 fen is 1.5 yuan.
    EXPECT_FLOAT_EQ(history[0]["cash"].get<float>(), 1.5f);
    EXPECT_EQ(history[0]["title"], "合伙人提现");
    SetFields("host", {{"account_type", 2}, {"cooperation_cash_fen", 40}});
    EXPECT_EQ(Call("/api/cooperation/withdraw", {{"android_id", "aid"}}, token).code, 0)
        << "yesterday's seeded withdrawal leaves today's free";
}

}  // namespace
}  // namespace devserver::test
