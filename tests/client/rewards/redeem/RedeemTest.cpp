// The redeem shop: its texts, address checks and catalogue as tables, and the pages in the
// headless client against the reference server, pressed through the automation driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/framework/UIManager.h"
#include "client/game/LocalStorage.h"
#include "client/game/PlayerData.h"
#include "client/rewards/redeem/AddressCheck.h"
#include "client/rewards/redeem/DataSourceMgr.h"
#include "client/rewards/redeem/ItemListConfigs.h"
#include "client/rewards/redeem/ListItem2.h"
#include "client/rewards/redeem/RedeemLogView.h"
#include "client/rewards/redeem/RedeemPage.h"
#include "client/rewards/redeem/RedeemText.h"
#include "client/server/ServerManager.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"
#include "tests/client/game/FeaturePageFixture.h"

namespace {

// Checks the redeem shop from the bottom up: first the plain functions that turn amounts, answer
// codes, addresses and the catalogue into texts or problems, then the pages of a running client. A
// flow test starts the client, seeds the player on the server, in some tests also the client's own
// copies of the balances, and then opens the shop. Presses and typing go through driver commands,
// while expectations read the page's fields, the driver's texts and the player on the server. Rows
// are found by product number and fetched again once the list may have changed.
TEST(RedeemText, PricesBalancesAndAnswersAreWordedForThePlayer) {
    EXPECT_EQ(RedeemText::Shortest(0.3f), "0.3");
    EXPECT_EQ(RedeemText::Shortest(1.0f), "1");
    EXPECT_EQ(RedeemText::Shortest(500.0f), "500");
    EXPECT_EQ(RedeemText::Shortest(1.25f), "1.25");
    EXPECT_EQ(RedeemText::Shortest(0.0f), "0");
    // The amount is in fen, a hundredth of a yuan, so 1250 gives 12.5. One decimal is kept even
    // when it is zero (1200 gives 12.0), unlike Shortest, which turns 1.0 into 1.
    EXPECT_EQ(RedeemText::OneDecimalYuan(1250), "12.5");
    EXPECT_EQ(RedeemText::OneDecimalYuan(1200), "12.0");
    EXPECT_EQ(RedeemText::OneDecimalYuan(39), "0.3") << "rounded down, never more than the player has";
    EXPECT_EQ(RedeemText::OneDecimalYuan(0), "0.0");
    struct Answer {
        int code;
        const char* toast;
    };
    // 20201 and 20202 must give an empty text, so these two answers have no toast wording. 1005
    // and -1 share the timeout text.
    for (const Answer a : {Answer{0, "兑换成功，请等待1-3个工作日，系统审核后自动发货"}, Answer{20201, ""},
                           Answer{20202, ""}, Answer{20203, "库存不足"}, Answer{20204, "红包不足"},
                           Answer{20205, "牛奶不足"}, Answer{1005, "网络超时"}, Answer{-1, "网络超时"}}) {
        EXPECT_EQ(RedeemText::RedeemToast(a.code), a.toast) << a.code;
    }
    EXPECT_EQ(RedeemText::PictureUrl("http://127.0.0.1:5/dev", "/static/pictures/milk.png"),
              "http://127.0.0.1:5/dev/static/pictures/milk.png");
    // Exactly one slash joins the two parts whichever side brings it: here the base ends in one,
    // in the case above the path starts with one.
    EXPECT_EQ(RedeemText::PictureUrl("http://h/dev/", "static/x.png"), "http://h/dev/static/x.png");
    EXPECT_EQ(RedeemText::PictureUrl("http://h/dev", "https://cdn.example/x.png"), "https://cdn.example/x.png");
    // An empty path stays empty instead of becoming the bare server address, which is no picture.
    EXPECT_EQ(RedeemText::PictureUrl("http://h/dev", ""), "");
}

TEST(AddressCheck, TellsThePlayerTheFirstFieldToPutRight) {
    const AdressInfo good{"张三", "13800138000", "浙江省", "杭州市", "西湖区", "文三路1号"};
    EXPECT_EQ(AddressCheck::Problem(good), "");
    struct Case {
        AdressInfo address;
        const char* problem;
    };
    const std::string tooLong(65, 'a');
    // Each row spoils one field of the good address, so the expected text can come from that field
    // alone. Blank means blank after trimming, and the bytes E3 80 80 are the full-width space
    // U+3000, which counts as white space too. The phone rows cover ten digits, a first digit
    // other than 1, and a letter among eleven characters.
    const Case cases[] = {
        {{"", "13800138000", "浙江省", "杭州市", "西湖区", "文三路1号"}, "请填写收货人姓名"},
        {{"  \xE3\x80\x80", "13800138000", "浙江省", "杭州市", "西湖区", "文三路1号"}, "请填写收货人姓名"},
        {{"张三", "", "浙江省", "杭州市", "西湖区", "文三路1号"}, "请填写手机号码"},
        {{"张三", "1380013800", "浙江省", "杭州市", "西湖区", "文三路1号"}, "请填写11位手机号码"},
        {{"张三", "23800138000", "浙江省", "杭州市", "西湖区", "文三路1号"}, "请填写11位手机号码"},
        {{"张三", "1380013800a", "浙江省", "杭州市", "西湖区", "文三路1号"}, "请填写11位手机号码"},
        {{"张三", "13800138000", "", "杭州市", "西湖区", "文三路1号"}, "请填写所在省份"},
        {{"张三", "13800138000", "浙江省", "", "西湖区", "文三路1号"}, "请填写所在城市"},
        {{"张三", "13800138000", "浙江省", "杭州市", "", "文三路1号"}, "请填写所在区县"},
        {{"张三", "13800138000", "浙江省", "杭州市", "西湖区", " "}, "请填写详细地址"},
        {{tooLong, "13800138000", "浙江省", "杭州市", "西湖区", "文三路1号"}, "收货人姓名太长了"},
        {{"张三", "13800138000", "浙江省", "杭州市", "西湖区", std::string(257, 'x')}, "详细地址太长了"},
    };
    for (const Case& c : cases) EXPECT_EQ(AddressCheck::Problem(c.address), c.problem) << c.address.name;
    // Trimming must also take the full-width space off the front of the detail address, which a
    // trim for ASCII blanks alone would leave there.
    EXPECT_EQ(AddressCheck::Trimmed({" 张三 ", "13800138000 ", "浙江省", "杭州市", "西湖区", "\xE3\x80\x80文三路1号"})
                  .detail_address,
              "文三路1号");
}

TEST(ItemListConfigs, ARedPacketProductMustBeNumberedByItsPosition) {
    ItemListConfigs configs;
    // The entry at index 0 is numbered 1 and passes, while the one at index 2 is numbered 2 where
    // its position calls for 3. Number 9 at index 1 is accepted because that entry is not a red
    // packet. The last entry is numbered correctly but has type 3, which is the second problem.
    configs.itemListConfigs = {
        ItemConfigData{1, "a", "", "", "", 0, 0.3f, 0, ""}, ItemConfigData{9, "b", "", "", "", 1, 0, 100, ""},
        ItemConfigData{2, "c", "", "", "", 0, 1, 0, ""}, ItemConfigData{4, "d", "", "", "", 3, 0, 0, ""}};
    const auto problems = configs.Problems();
    // Fatal on purpose: the next two lines index into the list and need both entries.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("itemListConfigs[2]"), std::string::npos);
    EXPECT_NE(problems[1].find("itemType"), std::string::npos);
}

}  // namespace

namespace startup_test {
namespace {

constexpr const char* kShop = "//RedeemPage/panel";
constexpr const char* kForm = "//AddressWriteView/panel";

// Drives the shop through the automation driver and reads the page objects directly for what the
// driver's texts do not show, such as a row's product number.
class RedeemFlow : public FeaturePageFixture {
protected:
    // Presses the home screen's exchange button, waits for the page, then for its list, and runs
    // two more frames before rows are read. Fatal gtest assertions need a void function, so
    // failures here are recorded with EXPECT and the caller can receive null.
    RedeemPage* OpenShop() {
        Ok({{"cmd", "click"}, {"path", "//GameUIView/CommonUI/exchange"}});
        EXPECT_TRUE(StepUntil([&] { return Exists(std::string(kShop) + "/_backBtn"); }));
        auto* page = dynamic_cast<RedeemPage*>(UIManager::Instance()->FindUI("RedeemPage"));
        EXPECT_TRUE(page && StepUntil([&] { return page->ListReady(); }));
        Ok({{"cmd", "frames"}, {"n", 2}});
        return page;
    }
    // The row showing the product with this sku.
    ListItem2* Row(RedeemPage& page, int sku) {
        auto& list = *page.mLoopListView;
        for (int i = 0; i < list.ItemCount(); ++i) {
            // The list may have no row object for an index, so null is skipped. A null result from
            // Row therefore means that no shown row has the product, and tests that expect a
            // product to be gone check ItemCount as well.
            auto* row = list.GetShownItemByIndex(i);
            auto* item = row ? row->GetGameObject().GetComponent<ListItem2>() : nullptr;
            if (item && item->ItemId() == sku) return item;
        }
        return nullptr;
    }
    // Looks up the button's path and clicks it through the driver, so the press takes the same way
    // as a player's instead of calling the handler.
    void Press(const std::shared_ptr<engine::Button>& button) {
        Ok({{"cmd", "click"}, {"path", PathOf(button->GetGameObject())}});
    }
    void Type(const std::string& field, const std::string& text) {
        Ok({{"cmd", "type"}, {"path", std::string(kForm) + "/" + field}, {"text", text}});
    }
    // Moves time on by three seconds, so that a toast from one step is not taken for the answer to
    // the next.
    void WaitToastGone() { Ok({{"cmd", "advance"}, {"seconds", 3}}); }
};

TEST_F(RedeemFlow, TheShopListsTheCatalogueWithPricesAndTheBalances) {
    Start();
    SetPlayer({{"milk", 640}, {"cash", 150}});
    // The client is already running with its own copies of the balances, so they are set to the
    // same numbers as the server's.
    LocalStorage::ScbFruitCount().SetValue(640);
    PlayerData::Instance()->Cash.SetValue(150);
    RedeemPage* page = OpenShop();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Text(std::string(kShop) + "/balances/fruit/_appleCount"), "640");
    // 150 fen is shown as 1.5 yuan.
    EXPECT_EQ(Text(std::string(kShop) + "/balances/cash/_redPacketCount"), "1.5元");
    ASSERT_EQ(page->mLoopListView->ItemCount(), 4);
    ListItem2* small = Row(*page, 1);
    ListItem2* milk = Row(*page, 3);
    ASSERT_TRUE(small && milk);
    EXPECT_EQ(small->_redPacketCount->GetText(), "0.3元");
    EXPECT_EQ(small->_redPacketCount2->GetText(), "0.3元");
    // A row shows one of its two redeem buttons, by the kind of product: the red packet's here,
    // the fruit one on the milk row below.
    EXPECT_TRUE(small->_redPacketRedeemBtn->GetGameObject().ActiveSelf());
    EXPECT_FALSE(small->_fruitRedeemBtn->GetGameObject().ActiveSelf());
    EXPECT_EQ(milk->_nameText->GetText(), "纯牛奶一箱");
    EXPECT_EQ(milk->_fruitCount->GetText(), "500");
    EXPECT_FALSE(milk->_redPacketRedeemBtn->GetGameObject().ActiveSelf());
    // The product pictures come from the reference server.
    EXPECT_TRUE(StepUntil([&] { return milk->_iconImg->sprite && milk->_iconImg->sprite->rect.w == 160; }));
}

TEST_F(RedeemFlow, RedeemingWithFruitAsksForTheAddressFirstThenFruitAndRecordsFollow) {
    Start();
    SetPlayer({{"milk", 600}});
    LocalStorage::ScbFruitCount().SetValue(600);
    RedeemPage* page = OpenShop();
    ASSERT_NE(page, nullptr);
    ListItem2* milk = Row(*page, 3);
    ASSERT_NE(milk, nullptr);
    Press(milk->_fruitRedeemBtn);
    // No address yet: the form opens and nothing is spent.
    ASSERT_TRUE(StepUntil([&] { return Exists(std::string(kForm) + "/_saveBtn"); }));
    EXPECT_EQ(Player()["milk"], 600);
    Ok({{"cmd", "frames"}, {"n", 30}});
    Type("name/_inputName", "张三");
    // Seven digits with the other fields filled in, so the phone number is the one thing the form
    // can refuse.
    Type("phone/_inputPhone", "1380013");
    Type("province/_inputProvince", "浙江省");
    Type("city/_inputCity", "杭州市");
    Type("county/_inputCounty", "西湖区");
    Type("detail/_inputDetail", "文三路1号");
    Ok({{"cmd", "click"}, {"path", std::string(kForm) + "/_saveBtn"}});
    Ok({{"cmd", "frames"}, {"n", 5}});
    EXPECT_EQ(Text(std::string(kForm) + "/_errorText"), "请填写11位手机号码");
    EXPECT_TRUE(Exists(std::string(kForm) + "/_saveBtn")) << "the form stays to be put right";
    Type("phone/_inputPhone", "13800138000");
    Ok({{"cmd", "frames"}, {"n", 40}});
    Ok({{"cmd", "click"}, {"path", std::string(kForm) + "/_saveBtn"}});
    ASSERT_TRUE(StepUntil([&] { return Toasted("保存成功"); }));
    EXPECT_TRUE(StepUntil([&] { return !Exists(std::string(kForm) + "/_saveBtn"); }));

    WaitToastGone();
    // The row is looked up again, since a recycling list may have given the old row object to
    // another product in the meantime.
    milk = Row(*page, 3);
    ASSERT_NE(milk, nullptr);
    Press(milk->_fruitRedeemBtn);
    ASSERT_TRUE(StepUntil([&] { return Toasted("兑换成功，请等待1-3个工作日，系统审核后自动发货"); }));
    // The milk costs 500, so 600 leaves 100. The server, the client's stored count and the label
    // on the page must all agree on it.
    EXPECT_EQ(Player()["milk"], 100);
    EXPECT_EQ(LocalStorage::ScbFruitCount().Value(), 100);
    EXPECT_EQ(Text(std::string(kShop) + "/balances/fruit/_appleCount"), "100");

    // The order records show it; the form shows the saved address when it opens again.
    WaitToastGone();
    Ok({{"cmd", "click"}, {"path", std::string(kShop) + "/actions/_redeemLogBtn"}});
    // The records arrive by request, so the test waits for Loaded before it counts them. The
    // pointer inside the lambda is local to it, hence the second lookup afterwards.
    ASSERT_TRUE(StepUntil([&] {
        auto* log = dynamic_cast<RedeemLogView*>(UIManager::Instance()->FindUI("RedeemLogView"));
        return log && log->Loaded();
    }));
    auto* log = dynamic_cast<RedeemLogView*>(UIManager::Instance()->FindUI("RedeemLogView"));
    // One record, not two: the first press, which opened the address form, must not have left an
    // order.
    ASSERT_EQ(log->Records().size(), 1u);
    EXPECT_EQ(log->Records()[0].name, "纯牛奶一箱");
    Ok({{"cmd", "frames"}, {"n", 2}});
    EXPECT_EQ(Text("//RedeemLogView/panel/_logList/Content/Item[1]/statusText"), "审核中");
}

TEST_F(RedeemFlow, AnUnaffordableProductSaysSoAndChangesNothing) {
    Start();
    SetPlayer({{"milk", 120}});
    Admin("/user/set", {{"device_id", device}, {"fields", {{"milk", 120}}}});
    LocalStorage::ScbFruitCount().SetValue(120);
    // The address is there, so the balance is what refuses.
    bool saved = false;
    // The flag is a parameter and not a capture, because the lambda object dies at the end of this
    // statement while the coroutine may still be suspended, and captures would die with it. A
    // reference parameter lives in the coroutine's frame, and the flag itself outlives the wait
    // below.
    [](bool& done) -> engine::Task<> {
        done =
            co_await ServerManager::AddressChangePost("张三", "13800138000", "浙江省", "杭州市", "西湖区", "文三路1号");
    }(saved)
                          .Forget();
    ASSERT_TRUE(StepUntil([&] { return saved; }));
    RedeemPage* page = OpenShop();
    ListItem2* cup = Row(*page, 4);
    ASSERT_NE(cup, nullptr);
    Press(cup->_fruitRedeemBtn);
    ASSERT_TRUE(StepUntil([&] { return Toasted("牛奶不足"); }));
    EXPECT_EQ(Player()["milk"], 120);
    EXPECT_EQ(Text(std::string(kShop) + "/balances/fruit/_appleCount"), "120");
    EXPECT_EQ(page->mLoopListView->ItemCount(), 4);
}

TEST_F(RedeemFlow, ARedPacketNeedsWeChatThenLeavesTheShopOnceRedeemed) {
    Start();
    LocalStorage::SetRedPacketListDone(2);  // the 1元 packet was redeemed on this device before
    SetPlayer({{"cash", 200}});
    RedeemPage* page = OpenShop();
    // Four products less the packet marked as done leaves three.
    ASSERT_EQ(page->mLoopListView->ItemCount(), 3);
    EXPECT_EQ(Row(*page, 2), nullptr);
    ListItem2* packet = Row(*page, 1);
    ASSERT_NE(packet, nullptr);
    Press(packet->_redPacketRedeemBtn);
    // Not bound to WeChat: the hint, whose bind button only says binding failed.
    ASSERT_TRUE(StepUntil([&] { return Exists("//WeChatBindingHintView/panel/_bindingWeChatBtn"); }));
    Ok({{"cmd", "frames"}, {"n", 30}});
    Ok({{"cmd", "click"}, {"path", "//WeChatBindingHintView/panel/_bindingWeChatBtn"}});
    EXPECT_TRUE(StepUntil([&] { return Toasted("账号绑定失败"); }));
    EXPECT_TRUE(StepUntil([&] { return !Exists("//WeChatBindingHintView/panel/_bindingWeChatBtn"); }));
    EXPECT_EQ(Player()["cash"], 200);

    // Account type 2 stands for an account bound to WeChat. The running client goes on without a
    // restart, and the second press is accepted.
    SetPlayer({{"account_type", 2}});
    WaitToastGone();
    packet = Row(*page, 1);
    ASSERT_NE(packet, nullptr);
    Press(packet->_redPacketRedeemBtn);
    ASSERT_TRUE(StepUntil([&] { return Toasted("兑换成功，请等待1-3个工作日，系统审核后自动发货"); }));
    // The packet costs 0.3 yuan, so 200 fen become 170, shown as 1.7.
    EXPECT_EQ(Player()["cash"], 170);
    EXPECT_EQ(Text(std::string(kShop) + "/balances/cash/_redPacketCount"), "1.7元");
    EXPECT_TRUE(LocalStorage::IsRedPacketListDone(1));
    // The redeemed packet is marked as done on the device and drops out of the list, which goes
    // from three rows to two.
    EXPECT_TRUE(StepUntil([&] { return page->mLoopListView->ItemCount() == 2; }));
    EXPECT_EQ(Row(*page, 1), nullptr);
}

// Adds nothing to the flow fixture but a suite name of its own, by which the screenshot test can
// be selected or left out.
class RedeemScreens : public RedeemFlow {};

TEST_F(RedeemScreens, TheShopAndAnAddressFormWithAnErrorLookAsCommitted) {
    Start(ClientMode::Offscreen);
    SetPlayer({{"milk", 640}, {"cash", 150}});
    LocalStorage::ScbFruitCount().SetValue(640);
    PlayerData::Instance()->Cash.SetValue(150);
    RedeemPage* page = OpenShop();
    ASSERT_NE(page, nullptr);
    // Waits for product 4's picture at its 160 width, so that the screenshot does not catch the
    // row while it is still loading.
    ASSERT_TRUE(StepUntil([&] {
        ListItem2* cup = Row(*page, 4);
        return cup && cup->_iconImg->sprite && cup->_iconImg->sprite->rect.w == 160;
    }));
    Ok({{"cmd", "frames"}, {"n", 30}});
    HideAllBut("RedeemPage");
    ExpectMatchesReference("tests/client/rewards/redeem/references", "redeem_shop");

    Ok({{"cmd", "click"}, {"path", std::string(kShop) + "/actions/_myAddressBtn"}});
    ASSERT_TRUE(StepUntil([&] { return Exists(std::string(kForm) + "/_saveBtn"); }));
    Ok({{"cmd", "frames"}, {"n", 30}});
    Type("name/_inputName", "张三");
    // Six digits make the save fail on the phone number, which puts the error text into the
    // picture.
    Type("phone/_inputPhone", "138001");
    Ok({{"cmd", "click"}, {"path", std::string(kForm) + "/_saveBtn"}});
    Ok({{"cmd", "frames"}, {"n", 30}});
    HideAllBut("AddressWriteView");
    ExpectMatchesReference("tests/client/rewards/redeem/references", "address_form_error");
}

}  // namespace
}  // namespace startup_test
