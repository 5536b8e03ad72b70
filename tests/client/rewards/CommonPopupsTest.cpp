/*
 * Runs the common popups in a test application and checks their texts, timing, stacking and
 * closing, and the avatar download with its fallback picture. Durations are measured in frame
 * time: a test notes Now, steps frames with RunUntil until something changes, and compares the
 * difference within a small tolerance. Toasts and guide toasts are opened by calls whose result is
 * not awaited, so most of their tests preload the template first; the page can then be looked up
 * as soon as Show returns.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "client/framework/CircleImage.h"
#include "client/framework/ToastHistory.h"
#include "client/framework/ToastStack.h"
#include "client/framework/UIToastPopup.h"
#include "client/rewards/GameUIUtils.h"
#include "client/rewards/UIBindPopup.h"
#include "client/rewards/UIGuideToastPopup.h"
#include "client/rewards/UIRemindPopup.h"
#include "engine/core/Clock.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Sprite.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/client/framework/FrameworkFixture.h"
#include "tests/engine/net/LoopbackServer.h"

namespace client_test {
namespace {

class CommonPopupsTest : public FrameworkFixture {
protected:
    // The avatar test fetches pictures by URL, so the application needs an HTTP client.
    CommonPopupsTest() : FrameworkFixture(true) { engine::HttpClient::Install(app); }

    double Now() { return app.Frame().time; }
    // Lists the open toasts oldest first, or nothing when the manager has no entry for the page
    // name. The pointers are borrowed from the manager, so callers ask again after running frames
    // instead of keeping them across a close.
    std::vector<UIToastPopup*> OpenToasts() {
        std::vector<UIToastPopup*> toasts;
        auto it = Manager().Pages().find("UIToastPopup");
        if (it == Manager().Pages().end()) return toasts;
        for (auto& page : it->second) toasts.push_back(dynamic_cast<UIToastPopup*>(page.get()));
        return toasts;
    }
    void Preload(std::vector<std::string> paths) { Await(Manager().PreloadUI(std::move(paths))); }
};

TEST_F(CommonPopupsTest, ToastsOneSecondApartEachCloseTwoSecondsAfterTheirOwnOpening) {
    Preload({UIToastPopup::kPagePath});
    double first = Now();
    UIToastPopup::Show("网络异常，请稍后再试");
    ASSERT_EQ(OpenToasts().size(), 1u);
    EXPECT_EQ(OpenToasts()[0]->MessageLbl->GetText(), "网络异常，请稍后再试");
    app.RunUntil([&] { return Now() - first >= 1.0; }, 1000);
    double second = Now();
    UIToastPopup::Show("");
    ASSERT_EQ(OpenToasts().size(), 2u);
    EXPECT_EQ(OpenToasts()[1]->MessageLbl->GetText(), "");

    // Two toasts were opened, so 2 minus the number still open is how many have closed: 0, then 1,
    // then 2. The loop adds one time for each newly closed toast, and would add the same time
    // twice if both closed in one frame.
    std::vector<double> closedAt;
    app.RunUntil(
        [&] {
            while (closedAt.size() < 2 - OpenToasts().size()) closedAt.push_back(Now());
            return OpenToasts().empty();
        },
        1000);
    ASSERT_EQ(closedAt.size(), 2u);
    // The second toast opens at about 1 s and closes at about 3 s. A timer restarted by the second
    // Show would keep the first toast open until then too, and this check would fail.
    EXPECT_NEAR(closedAt[0] - first, 2.0, 0.05);
    EXPECT_NEAR(closedAt[1] - second, 2.0, 0.05);
    // The history keeps the texts of toasts that have already closed, and an empty text counts as
    // an entry.
    EXPECT_EQ(ToastHistory::Current().Texts(), (std::vector<std::string>{"网络异常，请稍后再试", ""}));
}

TEST_F(CommonPopupsTest, ToastsStackWithoutOverlapAndALongOneWrapsInsideItsPill) {
    Preload({UIToastPopup::kPagePath});
    // The pill is the label's parent, so its rectangle shows how the background follows the text.
    auto pillRect = [](UIToastPopup* toast) {
        auto& pill = dynamic_cast<engine::RectTransform&>(*toast->MessageLbl->GetGameObject().GetTransform().Parent());
        return pill.ScreenRect();
    };
    UIToastPopup::Show("领取成功，水滴+500g");
    app.RunFrames(1);
    // The height of a one-line pill, taken after a frame has run, is the measure for the wrapped
    // toast below.
    float oneLine = pillRect(OpenToasts()[0]).h;
    UIToastPopup::Show("抱歉！网络出问题了，获取奖励失败！请检查网络连接后再试一次，奖励会为您保留到明天。");
    app.RunFrames(2);
    auto toasts = OpenToasts();
    ASSERT_EQ(toasts.size(), 2u);
    engine::RectF older = pillRect(toasts[0]);
    engine::RectF newer = pillRect(toasts[1]);
    EXPECT_GT(newer.h, oneLine * 1.4f) << "the long toast's pill grew";
    EXPECT_LE(older.YMax(), newer.y) << "the older toast sits wholly above the newer one (y down)";
    const auto& layout = toasts[1]->MessageLbl->Cache().Layout();
    EXPECT_GE(layout.lines.size(), 3u);
    EXPECT_FALSE(layout.truncated) << "every line of the message is shown";

    // More toasts than the screen keeps: the oldest gives way, the rest stay apart.
    for (int i = 0; i < 3; ++i) UIToastPopup::Show("第" + std::to_string(i + 3) + "条提示");
    app.RunFrames(2);
    toasts = OpenToasts();
    ASSERT_EQ(toasts.size(), ToastStack::kMaxShown);
    // Each toast is compared with the next newer one. Writing i + 1 < size instead of i < size - 1
    // avoids unsigned wrap-around for an empty list.
    for (size_t i = 0; i + 1 < toasts.size(); ++i) {
        EXPECT_LE(pillRect(toasts[i]).YMax(), pillRect(toasts[i + 1]).y) << i;
    }
}

TEST_F(CommonPopupsTest, BindTypeReplacesTheMessageAndTheIcon) {
    auto popup = Await(UIBindPopup::Show("需要先绑定"));
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->MessageLbl->GetText(), "需要先绑定");
    // Alipay is the type before any SetBindType call, yet the text given to Show stays; only
    // setting a type replaces the message.
    EXPECT_EQ(popup->BindType(), UIBindType::Alipay);
    ASSERT_TRUE(popup->UserThumb && popup->AppIcon && popup->WechatIcon && popup->AlipayIcon);
    // If both icons were the same sprite, the comparisons in the loop below would pass whichever
    // one was shown.
    EXPECT_NE(popup->WechatIcon, popup->AlipayIcon);
    EXPECT_EQ(popup->AppIcon->sprite, popup->AlipayIcon);
    for (auto [type, text] :
         {std::pair{UIBindType::Wechat, "邀请者需先绑定微信"}, std::pair{UIBindType::Alipay, "邀请者需先绑定支付宝"}}) {
        popup->SetBindType(type);
        EXPECT_EQ(popup->BindType(), type);
        EXPECT_EQ(popup->MessageLbl->GetText(), text);
        EXPECT_EQ(popup->AppIcon->sprite, type == UIBindType::Wechat ? popup->WechatIcon : popup->AlipayIcon);
    }
    EXPECT_NE(popup->UserThumb->overrideSprite(), nullptr);
    popup->closeButton->Press();
    EXPECT_TRUE(popup->IsClosed());
}

TEST_F(CommonPopupsTest, ReminderConfirmRunsItsActionOnceWithinTheGuardAndCloses) {
    auto popup = Await(UIRemindPopup::Show("确定要退出吗？"));
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->MessageLbl->GetText(), "确定要退出吗？");
    // The first click closes the page, so a second click can only reach the guard while the
    // first is still being handled: the action clicks again, 0.1 s of real time later.
    int confirmed = 0;
    // The count goes up before the inner press. If the guard let that press through, the action
    // would see 2 and return at once, so the test would fail on the count instead of recursing
    // without end.
    popup->OnConfirmAction = [&] {
        if (++confirmed > 1) return;
        app.ManualFrameClock()->Advance(0.1);
        popup->ConfirmBtn->Press();
    };
    auto centre = popup->ConfirmBtn->GetGameObject().GetComponent<engine::RectTransform>()->ScreenRect().Center();
    app.RunFrames(1);
    Tap(centre);
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(popup->IsClosed());
    EXPECT_EQ(Manager().FindUI("UIRemindPopup"), nullptr);
}

TEST_F(CommonPopupsTest, GuideToastPlaysItsPicturesInTurnThenCloses) {
    Preload({UIGuideToastPopup::kPagePath});
    double start = Now();
    UIGuideToastPopup::Show(UIGuideToastPopup::GuideToastType::LUCKYWHEEL);
    auto* page = dynamic_cast<UIGuideToastPopup*>(Manager().FindUI("UIGuideToastPopup"));
    ASSERT_NE(page, nullptr);
    const auto& pictures = page->luckWheelList;
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_TRUE(pictures[0]->GetGameObject().ActiveSelf());
    EXPECT_FALSE(pictures[1]->GetGameObject().ActiveSelf());
    // One picture takes its opening animation, the hold and the shrink. The second appears when
    // the first has finished, so the page closes after twice this time.
    const double each = page->animDuration + UIGuideToastPopup::kHoldSeconds + UIGuideToastPopup::kShrinkSeconds;
    app.RunUntil([&] { return pictures[1]->GetGameObject().ActiveSelf(); }, 2000);
    EXPECT_NEAR(Now() - start, each, 0.05);
    EXPECT_FALSE(pictures[0]->GetGameObject().ActiveSelf());
    // The manager lets go of the page when it closes. This shared pointer keeps it alive so that
    // IsClosed can still be asked afterwards.
    auto hold = page->SharedFromThis<UIGuideToastPopup>();
    app.RunUntil([&] { return hold->IsClosed(); }, 2000);
    EXPECT_NEAR(Now() - start, 2 * each, 0.1);
    EXPECT_EQ(Manager().FindUI("UIGuideToastPopup"), nullptr);
}

// Not preloaded: the template loads first, so Show's open is still pending when it returns.
TEST_F(CommonPopupsTest, GuideToastShownBeforeItsTemplateIsLoadedPlaysOnceItIs) {
    UIGuideToastPopup::Show(UIGuideToastPopup::GuideToastType::DIVIDEND);
    EXPECT_EQ(Manager().FindUI("UIGuideToastPopup"), nullptr);
    // The template is read on the loader's thread: waited for in wall-clock time.
    ASSERT_TRUE(
        engine::test::RunUntilOnWallClock(app, [&] { return Manager().FindUI("UIGuideToastPopup") != nullptr; }));
    auto page =
        dynamic_cast<UIGuideToastPopup*>(Manager().FindUI("UIGuideToastPopup"))->SharedFromThis<UIGuideToastPopup>();
    // Timing starts when the page is found, not at Show, so the time spent loading the template is
    // not counted as playing time.
    const double opened = Now();
    ASSERT_EQ(page->dividendList.size(), 2u);
    EXPECT_TRUE(page->dividendList[0]->GetGameObject().ActiveSelf());
    const double each = page->animDuration + UIGuideToastPopup::kHoldSeconds + UIGuideToastPopup::kShrinkSeconds;
    app.RunUntil([&] { return page->IsClosed(); }, 2000);
    EXPECT_NEAR(Now() - opened, 2 * each, 0.1);
}

// Opened again during the first picture's hold: the earlier opening stops where it is (its
// second picture never shows, no tween of it is left) and the new list plays in full.
TEST_F(CommonPopupsTest, GuideToastOpenedAgainMidwayPlaysOnlyTheNewList) {
    Preload({UIGuideToastPopup::kPagePath});
    const double start = Now();
    UIGuideToastPopup::Show(UIGuideToastPopup::GuideToastType::LUCKYWHEEL);
    auto* first = dynamic_cast<UIGuideToastPopup*>(Manager().FindUI("UIGuideToastPopup"));
    ASSERT_NE(first, nullptr);
    auto firstHeld = first->SharedFromThis<UIGuideToastPopup>();
    // This copies the list, so it can be checked after the second opening whatever becomes of the
    // first page's own list.
    const auto firstPictures = first->luckWheelList;
    ASSERT_EQ(firstPictures.size(), 2u);
    // One second past the opening animation falls inside the first picture's hold, so the second
    // Show interrupts a sequence that still has a picture to come.
    app.RunUntil([&] { return Now() - start >= first->animDuration + 1.0; }, 1000);

    const double reopened = Now();
    UIGuideToastPopup::Show(UIGuideToastPopup::GuideToastType::DIVIDEND);
    auto* second = dynamic_cast<UIGuideToastPopup*>(Manager().FindUI("UIGuideToastPopup"));
    ASSERT_NE(second, nullptr);
    auto secondHeld = second->SharedFromThis<UIGuideToastPopup>();
    ASSERT_EQ(second->dividendList.size(), 2u);
    const double each = second->animDuration + UIGuideToastPopup::kHoldSeconds + UIGuideToastPopup::kShrinkSeconds;
    app.RunUntil([&] { return secondHeld->IsClosed(); }, 2000);
    EXPECT_NEAR(Now() - reopened, 2 * each, 0.1);
    EXPECT_FALSE(firstPictures[1]->GetGameObject().ActiveSelf());
    // Two more frames give finished tweens time to leave the manager; one left over from the
    // interrupted opening would keep the count above zero.
    app.RunFrames(2);
    EXPECT_EQ(engine::TweenManager::Current().ActiveCount(), 0u);
}

TEST_F(CommonPopupsTest, AvatarFallsBackOnEmptyUnreachableAndMissingPictures) {
    engine::test::LoopbackServer server;
    std::string png;
    {
        // Any real PNG would serve as the downloaded head. Binary mode keeps its bytes unchanged
        // on platforms that translate line ends.
        std::ifstream in(ShippedAssets() / "addressable/Assets/Orchard/Common/Textures/icon_wechat.png",
                         std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    server.Routes().Get("/head.png",
                        [&](const httplib::Request&, httplib::Response& res) { res.set_content(png, "image/png"); });
    server.Start();

    auto fallback = Await(GameUIUtils::GetDefaultAvatarSprite());
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->rect.w, 128);
    // The three failures are no address at all, a loopback port where no server is expected, and a
    // running server that answers 404 because it has no such route. Each must give the very same
    // sprite object as the default avatar, not just an equal picture.
    for (std::string url : {std::string(), std::string("http://127.0.0.1:1/head.png"), server.Url("/missing.png")}) {
        EXPECT_EQ(Await(GameUIUtils::GetAvatarSprite(url)), fallback) << url;
    }
    auto head = Await(GameUIUtils::GetAvatarSprite(server.Url("/head.png")));
    ASSERT_TRUE(head);
    EXPECT_NE(head, fallback);
    // The served picture is 96 wide and the default one 128, so the size also tells which of them
    // was returned.
    EXPECT_EQ(head->rect.w, 96);
    EXPECT_EQ(head->rect.h, 96);
    EXPECT_EQ(head->pivot.x, 0);
    EXPECT_EQ(head->pivot.y, 0);
}

}  // namespace
}  // namespace client_test
