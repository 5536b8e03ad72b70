/*
 * Draws the guide's mask over the reminder popup and compares the frame with a stored picture,
 * once with a round hole and once with a rectangular one. The fixture opens the popup, builds the
 * mask on its own canvas and gives the controller both materials before any test calls Guide. Each
 * test then passes to ExpectLooksLikeReference, which lets the hole settle before it takes the
 * screenshot.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "client/game/GuideController.h"
#include "client/rewards/UIRemindPopup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Material.h"
#include "engine/ui/MaterialEffects.h"
#include "engine/ui/RectTransform.h"
#include "tests/client/framework/FrameworkFixture.h"
#include "tests/support/ScreenshotCompare.h"

namespace client_test {
namespace {

const std::filesystem::path kGuideReferences =
    std::filesystem::path(ORCHARD_SOURCE_DIR) / "tests/client/rewards/references";

// A guide step over a sample page: the reminder popup, dimmed by the guide's mask on a canvas
// of its own above every page, with the hole over the popup's confirm button.
class GuideScreenshotTest : public FrameworkFixture {
protected:
    GuideScreenshotTest() : FrameworkFixture(true, engine::RenderMode::Offscreen) {
        engine::UISystem::Current()->GetRenderer().SetClearColor(*engine::Color::Parse("#A8DB6A"));
        Await(Manager().PreloadUI({UIRemindPopup::kPagePath}));
        popup = Await(UIRemindPopup::Show("今天的免费转盘次数已用完，看视频还能再转哦！"));
        guideCanvas = engine::GameObject::Create("GuideCanvas");
        guideCanvas->AddComponent<engine::RectTransform>();
        auto canvas = guideCanvas->AddComponent<engine::Canvas>();
        canvas->sortingLayerName = "Top";  // above every page, as the guide must be
        guideCanvas->AddComponent<engine::CanvasScaler>();
        guideCanvas->AddComponent<engine::GraphicRaycaster>();
        auto mask = engine::GameObject::Create("mask", *guideCanvas);
        auto* rect = mask->AddComponent<engine::RectTransform>().get();
        // Anchors at opposite corners tie the mask's size to its canvas, and the size delta is
        // added on top of that.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({8, 8});  // a little past the screen, so no edge of the dimming shows
        // The last two digits are the alpha: B3 is 179 of 255, so the page shows through at about
        // 30 percent.
        mask->AddComponent<engine::Image>()->color = *engine::Color::Parse("#000000B3");
        mask->AddComponent<CircleGuide>();
        mask->AddComponent<RectGuide>();
        controller = mask->AddComponent<GuideController>();
        controller->circleMat =
            std::make_shared<engine::Material>("GuideCircle", std::string(engine::kGuideMaskCircleShader));
        controller->rectMat =
            std::make_shared<engine::Material>("GuideRect", std::string(engine::kGuideMaskRectShader));
        // These frames let the popup and the mask settle into their layout before a test aims the
        // hole at the button.
        app.RunFrames(5);
        // The local variable hides the member of the same name, hence this->. The raw pointer
        // stays usable because guideCanvas holds the object that owns the component.
        this->canvas = canvas.get();
    }

    std::shared_ptr<engine::RectTransform> Confirm() {
        return popup->ConfirmBtn->GetGameObject()
            .GetComponent<engine::RectTransform>()
            ->SharedFromThis<engine::RectTransform>();
    }

    void ExpectLooksLikeReference(const std::string& name) {
        // At 60 frames a second, 70 frames are about 1.17 s.
        app.RunFrames(70);  // past the shrink
        engine::test::ExpectMatchesReference(kGuideReferences / (name + ".png"), [](const std::string& path) {
            engine::UISystem::Current()->GetRenderer().SaveScreenshot(path);
        });
    }

    std::shared_ptr<UIRemindPopup> popup;
    std::shared_ptr<engine::GameObject> guideCanvas;
    engine::Canvas* canvas = nullptr;
    std::shared_ptr<GuideController> controller;
};

TEST_F(GuideScreenshotTest, ARoundHoleOverTheConfirmButton) {
    controller->Guide(canvas, Confirm(), GuideType::Circle, 2.0f, 1.0f, TranslateType::Direct, 1.0f);
    ExpectLooksLikeReference("guide_round_hole");
}

TEST_F(GuideScreenshotTest, ARectangularHoleOverTheConfirmButton) {
    controller->Guide(canvas, Confirm(), GuideType::Rect, 1.5f, 1.0f, TranslateType::Direct, 1.0f);
    ExpectLooksLikeReference("guide_rect_hole");
}

}  // namespace
}  // namespace client_test
