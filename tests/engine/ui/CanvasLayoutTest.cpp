/*
 * Builds small UI trees in a running application and checks the rectangles that layout gives them.
 * Each test makes a canvas with rectangles and groups, sets their properties, runs a frame and
 * then reads sizes and positions; a later change needs another frame before its result can be
 * read. Anchored positions count y upwards, while screen rectangles count it downwards from the
 * top. Most expected values are sums of padding, spacing and child sizes, compared relative to the
 * parent's screen rectangle.
 */
#include <gtest/gtest.h>

#include "engine/ui/LayoutGroup.h"
#include "tests/engine/ui/UIFixture.h"

namespace engine {
namespace {

// The scale field is the expected canvas scale factor, from which the test derives its expected
// screen rectangles.
struct TallScreenCase {
    ScreenMatchMode mode;
    float match;
    float scale;
};

class TallScreen : public test::UIFixture, public ::testing::WithParamInterface<TallScreenCase> {
protected:
    TallScreen() : UIFixture(1080, 2340) {}
};

// Half a pixel of tolerance, because a scale such as 1.828125 puts edges between whole pixels.
void ExpectRect(const RectF& actual, const RectF& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.5f);
    EXPECT_NEAR(actual.y, expected.y, 0.5f);
    EXPECT_NEAR(actual.w, expected.w, 0.5f);
    EXPECT_NEAR(actual.h, expected.h, 0.5f);
}

TEST_P(TallScreen, PlacesAnchoredRectanglesOnThe1080x2340Screen) {
    const auto& c = GetParam();
    auto canvas = MakeCanvas("Canvas");
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    scaler->screenMatchMode = c.mode;
    scaler->matchWidthOrHeight = c.match;

    // A bar across the top, 100 units high.
    auto bar = MakeRect("TopBar", *canvas, {0, 0}, {0, 100});
    auto* barRect = dynamic_cast<RectTransform*>(&bar->GetTransform());
    // Anchors spread over the full width make the width relative to the parent, so a size of 0
    // means exactly as wide as the canvas. The height stays an absolute 100 units.
    barRect->SetAnchors({0, 1}, {1, 1});
    // With the pivot on its top edge the bar hangs down from the top of the screen; a centred
    // pivot would put half of it outside.
    barRect->SetPivot({0.5f, 1});
    // A 100 x 100 box 200 units right of the centre, and one inside the bar's right end.
    auto box = MakeRect("Box", *canvas, {200, 0}, {100, 100});
    auto corner = MakeRect("Corner", *bar, {-10, -10}, {40, 40});
    auto* cornerRect = dynamic_cast<RectTransform*>(&corner->GetTransform());
    // Anchor and pivot both at the top right corner make the offset {-10, -10} a gap of 10 units
    // to the right and to the top edge of the bar.
    cornerRect->SetAnchors({1, 1}, {1, 1});
    cornerRect->SetPivot({1, 1});
    app.RunFrames(1);

    float s = c.scale;
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->ScaleFactor(), s, 1e-3f);
    ExpectRect(barRect->ScreenRect(), RectF{0, 0, 1080, 100 * s});
    // 540, 1170 is the screen's centre. At scale 1.5 the box starts at 540 + 150 * 1.5 = 765 and
    // 1170 - 75 = 1095, and is 150 pixels wide and high.
    ExpectRect(dynamic_cast<RectTransform*>(&box->GetTransform())->ScreenRect(),
               RectF{540 + (200 - 50) * s, 1170 - 50 * s, 100 * s, 100 * s});
    // The left edge lies 10 units of gap plus 40 of width from the right: at scale 1.5 that is
    // 1080 - 75 = 1005.
    ExpectRect(cornerRect->ScreenRect(), RectF{1080 - 50 * s, 10 * s, 40 * s, 40 * s});

    // Screen points map back into the box's local space.
    Vec2 local;
    auto* boxRect = dynamic_cast<RectTransform*>(&box->GetTransform());
    // The point is the box's centre, where its pivot lies, so it must map to the local origin. The
    // result is asserted first because the coordinates mean nothing if the conversion fails.
    ASSERT_TRUE(boxRect->ScreenPointToLocalPoint(Vec2{540 + 200 * s, 1170}, local));
    EXPECT_NEAR(local.x, 0, 0.01f);
    EXPECT_NEAR(local.y, 0, 0.01f);
}

// The scales match a 720 x 1280 reference: 1080 / 720 = 1.5 and 2340 / 1280 = 1.828125. Expand
// takes the smaller ratio; a match of 0 takes the width's and 1 the height's.
INSTANTIATE_TEST_SUITE_P(Modes, TallScreen,
                         ::testing::Values(TallScreenCase{ScreenMatchMode::Expand, 0, 1.5f},
                                           TallScreenCase{ScreenMatchMode::MatchWidthOrHeight, 1, 1.828125f},
                                           TallScreenCase{ScreenMatchMode::MatchWidthOrHeight, 0, 1.5f}));

class Layout : public test::UIFixture {};

TEST_F(Layout, DirectMovesOfTheLocalPositionCarryIntoTheAnchoredPosition) {
    auto canvas = MakeCanvas("Canvas");
    auto box = MakeRect("Box", *canvas, {10, 20}, {50, 50});
    auto* rect = dynamic_cast<RectTransform*>(&box->GetTransform());
    app.RunFrames(1);
    Vector3 local = rect->LocalPosition();
    // The first frame has settled the local position, so this is a pure offset of {5, -5}. The
    // next frame must add it to the anchored {10, 20}, giving {15, 15}, and not put the old
    // position back.
    rect->SetLocalPosition(Vector3{local.x + 5, local.y - 5, 0});  // as a tween would
    app.RunFrames(1);
    EXPECT_EQ(rect->AnchoredPosition(), (Vec2{15, 15}));
}

TEST_F(Layout, VerticalGroupWithFitterStacksChildrenAndSizesToThem) {
    auto canvas = MakeCanvas("Canvas");
    auto list = MakeRect("List", *canvas, {0, 0}, {300, 0});
    auto* listRect = dynamic_cast<RectTransform*>(&list->GetTransform());
    listRect->SetPivot({0.5f, 1});
    auto group = list->AddComponent<VerticalLayoutGroup>();
    group->padding = RectOffset{10, 10, 20, 30};
    group->spacing = 5;
    // The rows keep their own height of 40, while their width is set by the group.
    group->childControlHeight = false;
    group->childControlWidth = true;
    auto fitter = list->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i) MakeRect("Row" + std::to_string(i), *list, {0, 0}, {10, 40});
    auto hidden = MakeRect("Hidden", *list, {0, 0}, {10, 500});
    // An inactive child must add neither its 500 units nor another spacing to the list's height.
    hidden->SetActive(false);
    app.RunFrames(1);

    // Top padding, three rows, two gaps and bottom padding: 20 + 120 + 10 + 30 = 180.
    EXPECT_NEAR(listRect->Rect().h, 20 + 3 * 40 + 2 * 5 + 30, 0.01f);
    for (int i = 0; i < 3; ++i) {
        auto* row = dynamic_cast<RectTransform*>(&list->GetChild(i)->GetTransform());
        RectF screen = row->ScreenRect();
        RectF top = listRect->ScreenRect();
        // Each row starts one row height and one spacing after the last, 40 + 5 = 45, so the tops
        // are at 20, 65 and 110.
        EXPECT_NEAR(screen.y - top.y, 20 + i * 45, 0.01f) << i;
        EXPECT_NEAR(screen.x - top.x, 10, 0.01f) << i;
        EXPECT_NEAR(screen.w, 280, 0.01f) << i;  // width controlled and expanded
    }
}

TEST_F(Layout, GridPlacesCellsInRowsOfTheFixedColumnCount) {
    auto canvas = MakeCanvas("Canvas");
    auto grid = MakeRect("Grid", *canvas, {0, 0}, {400, 400});
    auto layout = grid->AddComponent<GridLayoutGroup>();
    layout->cellSize = {100, 50};
    layout->spacing = {10, 20};
    layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 3;
    for (int i = 0; i < 5; ++i) MakeRect("Cell", *grid, {0, 0}, {1, 1});
    app.RunFrames(1);
    auto* gridRect = dynamic_cast<RectTransform*>(&grid->GetTransform());
    RectF origin = gridRect->ScreenRect();
    // Index 4 with three columns is column 4 % 3 = 1 and row 4 / 3 = 1, so it is offset by one
    // cell and one gap each way: 100 + 10 and 50 + 20. Its own size of 1 x 1 is replaced by the
    // cell size.
    RectF fifth = dynamic_cast<RectTransform*>(&grid->GetChild(4)->GetTransform())->ScreenRect();
    EXPECT_NEAR(fifth.x - origin.x, 110, 0.01f);  // second column
    EXPECT_NEAR(fifth.y - origin.y, 70, 0.01f);   // second row
    EXPECT_NEAR(fifth.w, 100, 0.01f);
    // Axis 1 is the vertical one. Five cells need two rows, so the preferred height is 120
    // whatever the grid's actual height of 400.
    EXPECT_NEAR(ElementSizes(*gridRect, 1).preferred, 2 * 50 + 20, 0.01f);
}

// Runs no layout itself: the caller must have run a frame since the last change, and the object
// must have a RectTransform, as those from MakeRect do.
RectTransform& LaidOut(GameObject& object) {
    return *dynamic_cast<RectTransform*>(&object.GetTransform());
}

// A popup sized by its fitter around a vertical group: a panel (itself a fitted group around
// a body sized by its own fitter) and a button under it.
TEST_F(Layout, NestedFittersSettleInTheFrameTheyChange) {
    auto canvas = MakeCanvas("Canvas");
    auto popup = MakeRect("Popup", *canvas, {0, 0}, {500, 0});
    auto vertical = [](GameObject& object) {
        auto group = object.AddComponent<VerticalLayoutGroup>();
        group->padding = RectOffset{0, 0, 10, 10};
        group->spacing = 20;
        // The group only stacks its children here. Their heights come from their own fitters or
        // fixed sizes, so an outer height is right only once the inner ones are settled.
        group->childControlHeight = false;
        group->childForceExpandHeight = false;
        object.AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    };
    vertical(*popup);
    auto panel = MakeRect("Panel", *popup, {0, 0}, {500, 0});
    vertical(*panel);
    auto body = MakeRect("Body", *panel, {0, 0}, {500, 0});
    auto bodySize = body->AddComponent<LayoutElement>();
    bodySize->preferredHeight = 100;
    body->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto button = MakeRect("Button", *popup, {0, 0}, {200, 80});
    app.RunFrames(1);

    // Growing and then shrinking shows that the outer sizes follow in both directions and do not
    // keep an earlier maximum.
    for (float height : {100.0f, 340.0f, 60.0f}) {
        bodySize->preferredHeight = height;
        app.RunFrames(1);  // one frame, however deep the nesting
        EXPECT_NEAR(LaidOut(*body).Rect().h, height, 0.01f);
        EXPECT_NEAR(LaidOut(*panel).Rect().h, 10 + height + 10, 0.01f);
        // For a height of 340 the panel is 360 and the popup 10 + 360 + 20 + 80 + 10 = 480; the
        // button then starts at 10 + 360 + 20 = 390.
        EXPECT_NEAR(LaidOut(*popup).Rect().h, 10 + (height + 20) + 20 + 80 + 10, 0.01f);
        RectF top = LaidOut(*popup).ScreenRect();
        EXPECT_NEAR(LaidOut(*button).ScreenRect().y - top.y, 10 + height + 20 + 20, 0.01f) << height;
    }
}

struct SpreadCase {
    const char* name;
    bool forceExpand;
    TextAnchor alignment;
    float x[3];  // left edges of the three 100-wide children in the 600-wide group
};

// googletest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const SpreadCase& c, std::ostream* os) {
    *os << c.name;
}

class LayoutSpread : public test::UIFixture, public ::testing::WithParamInterface<SpreadCase> {};

// Force-expand gives each child a 600 / 3 = 200 wide slot and aligns it inside that slot: the
// centre adds (200 - 100) / 2 = 50, the right 100. Without it the children form one 300 wide
// block, which starts at (600 - 300) / 2 = 150 when centred.
TEST_P(LayoutSpread, ForceExpandSpreadsChildrenOverTheSpace) {
    const SpreadCase& c = GetParam();
    auto canvas = MakeCanvas("Canvas");
    auto row = MakeRect("Row", *canvas, {0, 0}, {600, 100});
    auto group = row->AddComponent<HorizontalLayoutGroup>();
    group->childControlWidth = false;
    group->childForceExpandWidth = c.forceExpand;
    group->childAlignment = c.alignment;
    for (int i = 0; i < 3; ++i) MakeRect("Cell" + std::to_string(i), *row, {0, 0}, {100, 50});
    app.RunFrames(1);
    float left = LaidOut(*row).ScreenRect().x;
    for (int i = 0; i < 3; ++i) {
        RectF cell = LaidOut(*row->GetChild(i)).ScreenRect();
        EXPECT_NEAR(cell.x - left, c.x[i], 0.01f) << i;
        EXPECT_NEAR(cell.w, 100, 0.01f) << i;  // the group does not size them
    }
}

// The last argument makes the case name part of the test's name, so names must be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Options, LayoutSpread,
                         ::testing::Values(SpreadCase{"ExpandLeft", true, TextAnchor::UpperLeft, {0, 200, 400}},
                                           SpreadCase{"ExpandCentre", true, TextAnchor::UpperCenter, {50, 250, 450}},
                                           SpreadCase{"ExpandRight", true, TextAnchor::UpperRight, {100, 300, 500}},
                                           SpreadCase{"PackedLeft", false, TextAnchor::UpperLeft, {0, 100, 200}},
                                           SpreadCase{"PackedCentre", false, TextAnchor::UpperCenter, {150, 250, 350}}),
                         [](const ::testing::TestParamInfo<SpreadCase>& info) { return std::string(info.param.name); });

// Spacing comes off the width first. At 260 there are 250 left, against a minimum of 150 and a
// preferred 350 in total: (250 - 150) / (350 - 150) = 0.5, so the children get 100 + 50 = 150 and
// 50 + 50 = 100.
TEST_F(Layout, ChildrenShrinkTowardsTheirMinimumWhenTheSpaceIsShort) {
    auto canvas = MakeCanvas("Canvas");
    auto row = MakeRect("Row", *canvas, {0, 0}, {400, 100});
    auto group = row->AddComponent<HorizontalLayoutGroup>();
    group->childControlWidth = true;
    group->childControlHeight = true;
    // Without force-expand the children stop at their preferred size, so at 400 wide the spare 40
    // units stay empty.
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    group->spacing = 10;
    // Minimum 100 and 50, preferred 200 and 150 wide; 80 high at least, 120 preferred.
    float mins[2] = {100, 50}, preferred[2] = {200, 150};
    for (int i = 0; i < 2; ++i) {
        auto element = MakeRect("Cell" + std::to_string(i), *row, {0, 0}, {10, 10})->AddComponent<LayoutElement>();
        element->minWidth = mins[i];
        element->preferredWidth = preferred[i];
        element->minHeight = 80;
        element->preferredHeight = 120;
    }
    struct Case {
        float width, height, first, second, cellHeight;
    };
    // Room for both preferred widths; halfway between minimum and preferred; less than the
    // minimum (the children stay at it and overflow). Heights shrink the same way.
    for (Case c : {Case{400, 130, 200, 150, 120}, Case{260, 100, 150, 100, 100}, Case{100, 50, 100, 50, 80}}) {
        LaidOut(*row).SetSizeDelta({c.width, c.height});
        app.RunFrames(1);
        EXPECT_NEAR(LaidOut(*row->GetChild(0)).Rect().w, c.first, 0.01f) << c.width;
        EXPECT_NEAR(LaidOut(*row->GetChild(1)).Rect().w, c.second, 0.01f) << c.width;
        EXPECT_NEAR(LaidOut(*row->GetChild(1)).Rect().h, c.cellHeight, 0.01f) << c.height;
        // The gap between the children stays at 10 even when they overflow the row.
        EXPECT_NEAR(LaidOut(*row->GetChild(1)).ScreenRect().x - LaidOut(*row->GetChild(0)).ScreenRect().XMax(), 10,
                    0.01f);
    }
}

}  // namespace
}  // namespace engine
