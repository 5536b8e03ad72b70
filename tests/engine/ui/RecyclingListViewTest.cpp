#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiComponentTypes.h"
#include "tests/engine/ui/UIFixture.h"
#include "tests/support/LogExpectations.h"

#include <stdexcept>

namespace engine {
namespace {

using Kind = PointerEvent::Kind;

RectTransform& ListRowRect(GameObject& object) {
    return *dynamic_cast<RectTransform*>(&object.GetTransform());
}

// A 400 x 400 list view in the middle of the 720 x 1280 screen (y 440..840) whose row
// template "Item" is 100 high with a label and a button.
class RecyclingListViewTest : public test::UIFixture {
protected:
    RecyclingListViewTest() {
        RegisterUiComponentTypes(ComponentRegistry::Install(app));
        auto canvas = MakeCanvas("Canvas");
        view = MakeImage("List", *canvas, {0, 0}, {400, 400})->GetGameObject().SharedFromThis<GameObject>();
        view->AddComponent<RectMask2D>();
        content = MakeRect("Content", *view, {0, 0}, {400, 0});
        ListRowRect(*content).SetAnchors({0.5f, 1}, {0.5f, 1});
        auto item = MakeButton("Item", *content, {0, 0}, {400, 100});
        auto label = MakeRect("Label", item->GetGameObject(), {0, 0}, {400, 100})->AddComponent<Text>();
        label->fontSize = 30;
        label->raycastTarget = false;
        auto scroll = view->AddComponent<ScrollRect>();
        scroll->content = std::static_pointer_cast<RectTransform>(ListRowRect(*content).SharedFromThis<Component>());
        scroll->horizontal = false;
        list = view->AddComponent<RecyclingListView>();
        app.RunFrames(1);
    }

    // Rows show "第i行" and count their clicks in `clicked`.
    RecyclingListView::RowBuilder LabelledRows() {
        return [this](RecyclingListView& l, int index) {
            ++builds;
            ListViewItem* item = l.NewListViewItem("Item");
            if (!item->isInitHandlerCalled) {
                item->isInitHandlerCalled = true;
                ++inits;
                item->GetGameObject().GetComponent<Button>()->onClick.Add(
                    [this, item] { clicked.push_back(item->ItemIndex()); });
            }
            Label(*item).SetText("第" + std::to_string(index) + "行");
            return item;
        };
    }

    static Text& Label(ListViewItem& item) { return *item.GetGameObject().Find("Label")->GetComponent<Text>(); }

    // The rows made for the view, each where its index says, with its own text.
    void ExpectRowsInPlace() {
        RectF viewRect = ListRowRect(*view).ScreenRect();
        int shown = 0;
        for (int i = 0; i < list->ItemCount(); ++i) {
            ListViewItem* item = list->GetShownItemByIndex(i);
            if (!item) continue;
            ++shown;
            RectF row = ListRowRect(item->GetGameObject()).ScreenRect();
            EXPECT_NEAR(row.y - ListRowRect(*content).ScreenRect().y, list->ItemStart(i), 0.01f) << i;
            EXPECT_LT(row.y, viewRect.YMax()) << i;
            EXPECT_GT(row.YMax(), viewRect.y) << i;
            EXPECT_EQ(Label(*item).GetText(), "第" + std::to_string(i) + "行");
        }
        EXPECT_EQ(shown, list->ShownItemCount());
    }

    std::shared_ptr<GameObject> view, content;
    std::shared_ptr<RecyclingListView> list;
    int builds = 0, inits = 0;
    std::vector<int> clicked;
};

TEST_F(RecyclingListViewTest, LongListsMakeOnlyTheRowsOfOneScreenWhileScrollingThroughThem) {
    for (int count : {500, 5000}) {
        list->InitListView(count, LabelledRows());
        app.RunFrames(1);
        EXPECT_EQ(list->ShownItemCount(), 4) << count;
        EXPECT_NEAR(ListRowRect(*content).Rect().h, count * 100.0f, 0.01f);
        ExpectRowsInPlace();
        // Through the whole list, 130 units a step; the list follows each move of its content.
        auto* scroll = list->GetScrollRect();
        for (int step = 0; scroll->NormalizedPosition().y > 0; ++step) {
            Vec2 at = ListRowRect(*content).AnchoredPosition();
            scroll->ScrollTo({at.x, at.y + 130}, false);
            if (step % 97 == 0) ExpectRowsInPlace();
        }
        app.RunFrames(1);
        ExpectRowsInPlace();
        EXPECT_NE(list->GetShownItemByIndex(count - 1), nullptr);
        EXPECT_LE(list->MadeItemCount(), 6) << count;
        EXPECT_EQ(inits, list->MadeItemCount());
    }
}

TEST_F(RecyclingListViewTest, RowsOfDifferentLengthsStackWithoutGapsOrOverlaps) {
    list->itemSpacing = 10;
    list->paddingLeading = 20;
    // Rows are sized by their own layout: a fitter around an element 100 or 150 high.
    GameObject& itemTemplate = *content->Find("Item");
    itemTemplate.AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    itemTemplate.AddComponent<LayoutElement>();
    list->InitListView(40, [](RecyclingListView& l, int index) {
        ListViewItem* item = l.NewListViewItem("Item");
        item->GetGameObject().GetComponent<LayoutElement>()->preferredHeight = index % 2 == 1 ? 150 : 100;
        Label(*item).SetText("第" + std::to_string(index) + "行");
        return item;
    });
    for (int index : {0, 17, 39, 8}) {
        list->MovePanelToItemIndex(index);
        app.RunFrames(1);
        ExpectRowsInPlace();
        // Each row starts where the one before ends, plus the spacing.
        for (int i = 1; i < list->ItemCount(); ++i) {
            ListViewItem* before = list->GetShownItemByIndex(i - 1);
            ListViewItem* after = list->GetShownItemByIndex(i);
            if (!before || !after) continue;
            RectF a = ListRowRect(before->GetGameObject()).ScreenRect(),
                  b = ListRowRect(after->GetGameObject()).ScreenRect();
            EXPECT_NEAR(b.y, a.YMax() + 10, 0.01f) << i;
            EXPECT_NEAR(a.h, (i - 1) % 2 == 1 ? 150 : 100, 0.01f) << i - 1;
        }
    }
    // Once every row has been seen the content is exactly as long as the rows.
    for (int i = 0; i < 40; i += 3) {
        list->MovePanelToItemIndex(i);
        app.RunFrames(1);
    }
    EXPECT_NEAR(ListRowRect(*content).Rect().h, 20 + 20 * 100 + 20 * 150 + 39 * 10, 0.01f);
}

TEST_F(RecyclingListViewTest, MovesToAnItemAtOnceOrSettlingAndTheRowUnderATapIsClicked) {
    list->InitListView(500, LabelledRows());
    list->MovePanelToItemIndex(250);
    app.RunFrames(1);
    ExpectRowsInPlace();
    ASSERT_NE(list->GetShownItemByIndex(250), nullptr);
    EXPECT_NEAR(ListRowRect(list->GetShownItemByIndex(250)->GetGameObject()).ScreenRect().y, 440, 0.01f);

    // Animated, 30 units into the view; near the end the content stops at its last row.
    list->MovePanelToItemIndex(100, 30, true);
    app.RunFrames(60);
    ASSERT_NE(list->GetShownItemByIndex(100), nullptr);
    EXPECT_NEAR(ListRowRect(list->GetShownItemByIndex(100)->GetGameObject()).ScreenRect().y, 470, 0.01f);
    list->MovePanelToItemIndex(499);
    app.RunFrames(1);
    EXPECT_NEAR(ListRowRect(list->GetShownItemByIndex(499)->GetGameObject()).ScreenRect().YMax(), 840, 0.01f);

    list->MovePanelToItemIndex(42);
    app.RunFrames(1);
    Tap({360, 440 + 150});  // the second row in view
    EXPECT_EQ(clicked, (std::vector<int>{43}));
}

TEST_F(RecyclingListViewTest, ACountChangeRebuildsTheRowsInViewAndKeepsOrResetsThePosition) {
    list->InitListView(500, LabelledRows());
    list->MovePanelToItemIndex(300);
    app.RunFrames(1);
    list->SetListItemCount(302, false);  // the position is kept as far as the content allows
    app.RunFrames(1);
    EXPECT_NEAR(ListRowRect(*content).Rect().h, 30200, 0.01f);
    EXPECT_NE(list->GetShownItemByIndex(301), nullptr);
    EXPECT_EQ(list->GetShownItemByIndex(297), nullptr);
    ExpectRowsInPlace();
    list->SetListItemCount(3);
    app.RunFrames(1);
    EXPECT_EQ(list->ShownItemCount(), 3);
    ExpectRowsInPlace();
    list->SetListItemCount(0);
    app.RunFrames(1);
    EXPECT_EQ(list->ShownItemCount(), 0);
    int made = list->MadeItemCount();
    list->SetListItemCount(500);
    app.RunFrames(1);
    EXPECT_EQ(list->MadeItemCount(), made);  // the pooled rows come back
}

TEST_F(RecyclingListViewTest, IndicesWithoutARowAndFailingBuildersLeaveNoStrayRows) {
    test::ExpectLog(LogType::Error, "building row 2 failed");
    list->InitListView(10, [this](RecyclingListView& l, int index) -> ListViewItem* {
        ++builds;
        if (index == 1) return nullptr;
        ListViewItem* item = l.NewListViewItem("Item");
        if (index == 2) throw std::runtime_error("no data");
        Label(*item).SetText("第" + std::to_string(index) + "行");
        return item;
    });
    app.RunFrames(1);
    EXPECT_EQ(list->GetShownItemByIndex(1), nullptr);
    EXPECT_EQ(list->GetShownItemByIndex(2), nullptr);
    EXPECT_EQ(list->ShownItemCount(), 2);
    int before = builds;
    app.RunFrames(10);
    EXPECT_EQ(builds, before);  // not asked again while the view stands still
    // The row taken for index 2 went back to the pool: only the rows shown are active.
    int active = 0;
    for (const auto& child : content->Children()) active += child->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(active, 2);
    EXPECT_THROW(list->NewListViewItem("NoSuchRow"), std::invalid_argument);
    // A row taken outside the builder is back in the pool once the list builds again.
    list->NewListViewItem("Item");
    list->RefreshAllShownItems();
    active = 0;
    for (const auto& child : content->Children()) active += child->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(active, list->ShownItemCount());
}

TEST_F(RecyclingListViewTest, ALeftToRightListPlacesItsRowsAcrossTheView) {
    // The same view scrolling sideways over 60 columns 100 wide, 20 apart.
    auto* scroll = list->GetScrollRect();
    scroll->horizontal = true;
    scroll->vertical = false;
    ListRowRect(*content).SetAnchors({0, 0.5f}, {0, 0.5f});
    ListRowRect(*content).SetSizeDelta({0, 400});
    ListRowRect(*content->Find("Item")).SetSizeDelta({100, 400});
    list->arrangement = RecyclingListView::Arrangement::LeftToRight;
    list->itemSpacing = 20;
    list->InitListView(60, LabelledRows());
    app.RunFrames(1);
    EXPECT_NEAR(ListRowRect(*content).Rect().w, 60 * 100 + 59 * 20, 0.01f);
    EXPECT_EQ(list->ShownItemCount(), 4);  // 0..3 meet the 400-wide view
    list->MovePanelToItemIndex(30, 10);
    app.RunFrames(1);
    ASSERT_NE(list->GetShownItemByIndex(30), nullptr);
    EXPECT_NEAR(ListRowRect(list->GetShownItemByIndex(30)->GetGameObject()).ScreenRect().x, 160 + 10, 0.01f);
    EXPECT_EQ(list->GetShownItemByIndex(26), nullptr);
    EXPECT_LE(list->MadeItemCount(), 5);
}

}  // namespace
}  // namespace engine
