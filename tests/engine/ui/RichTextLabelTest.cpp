#include <gtest/gtest.h>

#include "tests/engine/ui/UIFixture.h"

namespace engine {
namespace {

class RichTextLabel : public test::UIFixture {};

// A sentence with a sized amount in it, on the reference screen and on one twice as large:
// the whole label scales, the sized run with the rest.
TEST_F(RichTextLabel, SizedRunsScaleWithTheCanvasLikeTheTextAroundThem) {
    auto canvas = MakeCanvas("Canvas");
    auto label = MakeRect("Prize", *canvas, {0, 0}, {700, 200})->AddComponent<Text>();
    label->fontSize = 30;
    label->horizontalOverflow = HorizontalWrapMode::Overflow;
    auto widths = [&](const std::string& markup) {
        label->SetText(markup);
        app.RunFrames(1);
        return label->Cache().Layout().width;
    };
    float plainSmall = widths("恭喜获得");
    float sizedSmall = widths("恭喜获得<size=60>10元</size>");
    ui->GetRenderer().SetScreenSize(1440, 2560);
    app.RunFrames(1);
    float plainLarge = widths("恭喜获得");
    float sizedLarge = widths("恭喜获得<size=60>10元</size>");
    ASSERT_NEAR(plainLarge / plainSmall, 2.0f, 0.05f);
    EXPECT_NEAR((sizedLarge - plainLarge) / (sizedSmall - plainSmall), 2.0f, 0.1f);
    EXPECT_EQ(label->Cache().Layout().lines.size(), 1u);
}

}  // namespace
}  // namespace engine
