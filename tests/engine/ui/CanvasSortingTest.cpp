#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Mask.h"
#include "tests/engine/ui/UIFixture.h"

namespace engine {
namespace {

constexpr uint32_t kDialogRed = 0xE8483B;
constexpr uint32_t kHandBlue = 0x2060D0;

// A popup canvas (order 10) with a red dialog over the screen's middle, and a guide canvas
// (order 0) whose "Hand" is a blue square on a nested canvas over the dialog.
class NestedCanvasTest : public test::UIFixture {
protected:
    NestedCanvasTest() {
        auto popup = MakeCanvas("Canvas_Popup");
        popup->GetComponent<Canvas>()->sortingOrder = 10;
        dialog = MakeButton("Dialog", *popup, {0, 0}, {400, 300});
        dynamic_cast<Image*>(dialog->targetGraphic.lock().get())->color = Color::FromRgba8(0xE8, 0x48, 0x3B);
        dialog->transition = Selectable::Transition::None;
        dialog->onClick.Add([this] { ++dialogClicks; });
        guide = MakeCanvas("Canvas_Guide");
        holder = MakeRect("Holder", *guide, {0, 0}, {720, 1280});
        hand = MakeImage("Hand", *holder, {0, 0}, {100, 100}, Color::FromRgba8(0x20, 0x60, 0xD0));
        nested = hand->GetGameObject().AddComponent<Canvas>();
        nested->sortingOrder = 20;
    }

    uint32_t PixelAt(int x, int y) {
        SDL_Surface* surface = ui->GetRenderer().ReadPixels();
        uint32_t argb = static_cast<const uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x];
        SDL_FreeSurface(surface);
        return argb & 0xFFFFFFu;
    }

    std::shared_ptr<Button> dialog;
    std::shared_ptr<GameObject> guide, holder;
    std::shared_ptr<Image> hand;
    std::shared_ptr<Canvas> nested;
    int dialogClicks = 0;
};

struct NestedCase {
    const char* name;
    bool overrideSorting;
    int order;
    bool handOnTop;
};

void PrintTo(const NestedCase& c, std::ostream* os) {
    *os << c.name;
}

class NestedCanvasOrder : public NestedCanvasTest, public ::testing::WithParamInterface<NestedCase> {};

TEST_P(NestedCanvasOrder, DrawsAndTakesHitsOnItsOwnSortingOrderOnlyWhenItOverrides) {
    const NestedCase& c = GetParam();
    nested->overrideSorting = c.overrideSorting;
    nested->sortingOrder = c.order;
    app.RunFrames(1);
    EXPECT_EQ(PixelAt(360, 640), c.handOnTop ? kHandBlue : kDialogRed);
    EXPECT_EQ(PixelAt(360, 700), kDialogRed);  // beside the hand
    GameObject* top = ui->Events().RaycastTop({360, 640});
    EXPECT_EQ(top, c.handOnTop ? &hand->GetGameObject() : &dialog->GetGameObject());
    Tap({360, 640});
    EXPECT_EQ(dialogClicks, c.handOnTop ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, NestedCanvasOrder,
                         ::testing::Values(NestedCase{"OverridesAbove", true, 20, true},
                                           NestedCase{"OverridesBelow", true, 5, false},
                                           NestedCase{"DrawsWithItsRoot", false, 20, false}),
                         [](const ::testing::TestParamInfo<NestedCase>& info) { return std::string(info.param.name); });

TEST_F(NestedCanvasTest, AnOverridingCanvasStaysWhereItsParentsPutItAndFollowsTheirGroups) {
    nested->overrideSorting = true;
    dynamic_cast<RectTransform*>(&holder->GetTransform())->SetAnchoredPosition({100, -50});
    app.RunFrames(1);
    EXPECT_EQ(PixelAt(460, 690), kHandBlue);
    EXPECT_EQ(PixelAt(360, 640), kDialogRed);
    // Hidden with its parent, it neither draws nor takes hits.
    holder->SetActive(false);
    app.RunFrames(1);
    EXPECT_EQ(PixelAt(460, 690), kDialogRed);
    EXPECT_EQ(ui->Events().RaycastTop({460, 690}), &dialog->GetGameObject());
    holder->SetActive(true);
    // A group above it that lets taps through lets them through the hand too.
    guide->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    app.RunFrames(1);
    EXPECT_EQ(PixelAt(460, 690), kHandBlue);
    EXPECT_EQ(ui->Events().RaycastTop({460, 690}), &dialog->GetGameObject());
}

TEST_F(NestedCanvasTest, GraphicsWhollyOutsideAMaskAreNotDrawn) {
    // A 100-high window over a column of 50 rows of 100: only the rows it shows are drawn.
    auto canvas = MakeCanvas("Canvas_List");
    auto window = MakeRect("Window", *canvas, {0, 0}, {300, 100});
    window->AddComponent<RectMask2D>();
    for (int i = 0; i < 50; ++i) MakeImage("Row" + std::to_string(i), *window, {0, 50.0f - 100 * i - 30}, {300, 100});
    app.RunFrames(1);
    // The dialog, the hand and the two rows that meet the window: four quads.
    EXPECT_EQ(ui->LastDrawList().Vertices().size(), 4u * 4u);
}

}  // namespace
}  // namespace engine
