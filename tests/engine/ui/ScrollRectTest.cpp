#include <gtest/gtest.h>

#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UIFixture.h"

namespace engine {
namespace {

using Kind = PointerEvent::Kind;

RectTransform& RectOf(GameObject& object) {
    return *dynamic_cast<RectTransform*>(&object.GetTransform());
}

std::shared_ptr<RectTransform> SharedRect(GameObject& object) {
    return std::static_pointer_cast<RectTransform>(RectOf(object).SharedFromThis<Component>());
}

// A 400 x 400 view in the middle of a 720 x 1280 screen (canvas scale 1: the view covers
// x 160..560, y 440..840) over a 400 x 1200 column of content hung from the view's top.
class ScrollRectTest : public test::UIFixture {
protected:
    ScrollRectTest() {
        canvas = MakeCanvas("Canvas");
        view = MakeImage("View", *canvas, {0, 0}, {400, 400})->GetGameObject().SharedFromThis<GameObject>();
        view->AddComponent<RectMask2D>();
        content = MakeRect("Content", *view, {0, 0}, {400, 1200});
        Content().SetPivot({0.5f, 1});
        Content().SetAnchors({0.5f, 1}, {0.5f, 1});
        // 450 below the content's top: out of view until the content scrolls up.
        row = MakeButton("Row", *content, {0, 150}, {300, 80});
        row->onClick.Add([this] { ++clicks; });
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = SharedRect(*content);
        scroll->horizontal = false;
        app.RunFrames(1);
    }

    RectTransform& Content() { return RectOf(*content); }
    float ContentY() { return Content().AnchoredPosition().y; }

    void Finger(Kind kind, int id, Vec2 at) {
        Input().Inject(PointerEvent::Finger(kind, id, at));
        app.RunFrames(1);
    }
    void Mouse(Kind kind, Vec2 at) {
        Input().Inject(PointerEvent::Mouse(kind, at));
        app.RunFrames(1);
    }

    std::shared_ptr<GameObject> canvas, view, content;
    std::shared_ptr<Button> row;
    std::shared_ptr<ScrollRect> scroll;
    int clicks = 0;
};

TEST_F(ScrollRectTest, NormalizedPositionGoesWhereItIsAskedFromAnywhere) {
    // 1 is the top of the content (anchored y 0), 0 its bottom (anchored y 800).
    struct Case {
        float from, to, anchoredY;
    };
    for (Case c : {Case{0, 1, 0}, Case{1, 0, 800}, Case{0.25f, 0.75f, 200}, Case{0.5f, 0.5f, 400}}) {
        scroll->SetNormalizedPosition({0, c.from});
        scroll->SetNormalizedPosition({0, c.to});
        EXPECT_NEAR(ContentY(), c.anchoredY, 0.01f) << c.from << " -> " << c.to;
        EXPECT_NEAR(scroll->NormalizedPosition().y, c.to, 1e-4f) << c.from << " -> " << c.to;
    }
}

TEST_F(ScrollRectTest, OneFingerOwnsTheDragAndASecondOneNeitherJumpsNorEndsIt) {
    Finger(Kind::FingerDown, 1, {360, 800});
    Finger(Kind::FingerMove, 1, {360, 790});  // past the threshold: the drag begins here
    Finger(Kind::FingerMove, 1, {360, 700});
    EXPECT_NEAR(ContentY(), 90, 0.01f);

    // A second finger lands and drags: the content stays with the first.
    Finger(Kind::FingerDown, 2, {300, 500});
    Finger(Kind::FingerMove, 2, {300, 480});
    Finger(Kind::FingerMove, 2, {300, 400});
    EXPECT_NEAR(ContentY(), 90, 0.01f);
    Finger(Kind::FingerMove, 1, {360, 650});
    EXPECT_NEAR(ContentY(), 140, 0.01f);

    // The second finger's release does not end the first one's drag.
    Finger(Kind::FingerUp, 2, {300, 400});
    Finger(Kind::FingerMove, 1, {360, 600});
    EXPECT_NEAR(ContentY(), 190, 0.01f);
    EXPECT_TRUE(scroll->IsDragging());

    // When the owner lifts while another finger drags, that finger carries on from where
    // the content is, without a jump.
    Finger(Kind::FingerDown, 3, {400, 500});
    Finger(Kind::FingerMove, 3, {400, 480});
    Finger(Kind::FingerUp, 1, {360, 600});
    EXPECT_TRUE(scroll->IsDragging());
    Finger(Kind::FingerMove, 3, {400, 430});
    EXPECT_NEAR(ContentY(), 240, 0.01f);
    Finger(Kind::FingerUp, 3, {400, 430});
    EXPECT_FALSE(scroll->IsDragging());
}

TEST_F(ScrollRectTest, AListHiddenMidDragIsAtRestWhenShownAgain) {
    // Pulled 300 pixels down past the top edge: the content is stretched.
    Mouse(Kind::MouseDown, {360, 500});
    Mouse(Kind::MouseMove, {360, 520});
    Mouse(Kind::MouseMove, {360, 820});
    ASSERT_LT(ContentY(), -50);
    view->SetActive(false);
    Mouse(Kind::MouseUp, {360, 820});
    app.RunFrames(5);
    view->SetActive(true);
    app.RunFrames(1);
    EXPECT_NEAR(ContentY(), 0, 0.01f);
    EXPECT_FALSE(scroll->IsDragging());

    // And it drags as before.
    Mouse(Kind::MouseDown, {360, 800});
    Mouse(Kind::MouseMove, {360, 790});
    Mouse(Kind::MouseMove, {360, 690});
    EXPECT_NEAR(ContentY(), 100, 0.01f);
}

TEST_F(ScrollRectTest, ATapThatStopsAMovingListDoesNotClickTheRowUnderIt) {
    // A quick upward fling of 200 pixels in four frames.
    Mouse(Kind::MouseDown, {360, 800});
    for (int i = 1; i <= 4; ++i) Mouse(Kind::MouseMove, {360, 800.0f - 50 * i});
    Mouse(Kind::MouseUp, {360, 600});
    ASSERT_GT(scroll->Velocity().y, 1000);
    app.RunFrames(2);

    // The row is under the tap now; the tap catches the list.
    Vec2 onRow = RectOf(row->GetGameObject()).ScreenRect().Center();
    ASSERT_GT(onRow.y, 440);
    Tap(onRow);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(scroll->Velocity().y, 0);
    float stopped = ContentY();
    app.RunFrames(30);
    EXPECT_EQ(ContentY(), stopped);

    // On the resting list a tap clicks.
    Tap(RectOf(row->GetGameObject()).ScreenRect().Center());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollRectTest, ScrollsAChildIntoViewByAsLittleAsItTakes) {
    // The row spans 410..490 below the content's top; the view shows 400.
    scroll->ScrollToChild(RectOf(row->GetGameObject()));
    EXPECT_NEAR(ContentY(), 90, 0.01f);  // its bottom on the view's bottom
    scroll->ScrollToChild(RectOf(row->GetGameObject()));
    EXPECT_NEAR(ContentY(), 90, 0.01f);  // in view already: nothing moves
    scroll->ScrollTo({0, 700}, false);
    scroll->ScrollToChild(RectOf(row->GetGameObject()), true);
    app.RunFrames(60);
    EXPECT_NEAR(ContentY(), 410, 0.01f);  // its top on the view's top
    // A child taller than the view shows its top.
    auto tall = MakeRect("Tall", *content, {0, -300}, {300, 500});  // 650..1150 below the top
    scroll->ScrollToChild(RectOf(*tall));
    EXPECT_NEAR(ContentY(), 650, 0.01f);
}

// Three 400-pixel pages side by side in a horizontal pager over the same screen area; each
// page holds a vertical list like the one above.
class PagerTest : public ScrollRectTest {
protected:
    PagerTest() {
        pagerObject = MakeImage("Pager", *canvas, {0, 0}, {400, 400})->GetGameObject().SharedFromThis<GameObject>();
        pagerObject->AddComponent<RectMask2D>();
        pages = MakeRect("Pages", *pagerObject, {0, 0}, {1200, 400});
        RectOf(*pages).SetAnchors({0, 0.5f}, {0, 0.5f});
        RectOf(*pages).SetPivot({0, 0.5f});
        // The list of the fixture becomes the first page.
        view->SetParent(pages.get(), false);
        RectOf(*view).SetAnchoredPosition({-400, 0});
        for (int i = 1; i < 3; ++i) MakeImage("Page" + std::to_string(i), *pages, {-400.0f + 400 * i, 0}, {400, 400});
        pager = pagerObject->AddComponent<ScrollRect>();
        pager->content = SharedRect(*pages);
        pager->vertical = false;
        pager->snapToPages = true;
        pager->onPageChanged.Add([this](int page) { shownPages.push_back(page); });
        app.RunFrames(1);
    }

    float PagerX() { return RectOf(*pages).AnchoredPosition().x; }

    void Drag(Vec2 from, Vec2 to, int steps) {
        Mouse(Kind::MouseDown, from);
        for (int i = 1; i <= steps; ++i) Mouse(Kind::MouseMove, from + (to - from) * (static_cast<float>(i) / steps));
        Mouse(Kind::MouseUp, to);
    }

    std::shared_ptr<GameObject> pagerObject, pages;
    std::shared_ptr<ScrollRect> pager;
    std::vector<int> shownPages;
};

TEST_F(PagerTest, ADragGoesToTheListOrThePagerByItsDirection) {
    Mouse(Kind::MouseDown, {360, 700});
    Mouse(Kind::MouseMove, {360, 680});
    Mouse(Kind::MouseMove, {365, 600});
    EXPECT_TRUE(scroll->IsDragging());
    EXPECT_FALSE(pager->IsDragging());
    EXPECT_NEAR(ContentY(), 80, 0.01f);
    EXPECT_EQ(PagerX(), 0);
    Mouse(Kind::MouseUp, {365, 600});
    scroll->StopMovement();

    // Sideways from the same row: the pager takes it and the list stays.
    float listY = ContentY();
    Mouse(Kind::MouseDown, {360, 700});
    Mouse(Kind::MouseMove, {340, 705});
    Mouse(Kind::MouseMove, {250, 710});
    EXPECT_TRUE(pager->IsDragging());
    EXPECT_FALSE(scroll->IsDragging());
    EXPECT_NEAR(PagerX(), -90, 0.01f);
    EXPECT_EQ(ContentY(), listY);
    Mouse(Kind::MouseUp, {250, 710});
}

TEST_F(PagerTest, AReleaseSnapsToTheNearestPageOrFlingsToTheNextOne) {
    // A slow drag of less than half a page settles back.
    Drag({500, 600}, {350, 600}, 60);
    app.RunFrames(60);
    EXPECT_NEAR(PagerX(), 0, 0.01f);
    // A slow drag past half a page settles on the next one.
    Drag({500, 600}, {250, 600}, 100);
    app.RunFrames(60);
    EXPECT_NEAR(PagerX(), -400, 0.01f);
    EXPECT_EQ(pager->CurrentPage(), 1);
    // A short quick fling turns one page, never two, and never past the last.
    Drag({500, 600}, {380, 600}, 3);
    app.RunFrames(60);
    EXPECT_NEAR(PagerX(), -800, 0.01f);
    Drag({500, 600}, {380, 600}, 3);
    app.RunFrames(60);
    EXPECT_NEAR(PagerX(), -800, 0.01f);
    EXPECT_EQ(pager->PageCount(), 3);
    EXPECT_EQ(shownPages, (std::vector<int>{1, 2}));

    pager->GoToPage(0, false);
    EXPECT_NEAR(PagerX(), 0, 0.01f);
    pager->GoToPage(1);
    EXPECT_TRUE(pager->IsAnimating());
    app.RunFrames(60);
    EXPECT_FALSE(pager->IsAnimating());
    EXPECT_NEAR(PagerX(), -400, 0.01f);
    // Moved away by other means and dragged back to the same page: still news.
    pager->SetNormalizedPosition({1, 0});
    Drag({500, 600}, {550, 600}, 50);
    app.RunFrames(60);
    EXPECT_NEAR(PagerX(), -800, 0.01f);
    EXPECT_EQ(shownPages, (std::vector<int>{1, 2, 0, 1, 2}));
}

}  // namespace
}  // namespace engine
