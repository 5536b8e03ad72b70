#include "engine/ui/CanvasScaling.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct ScalingCase {
    Vec2 screen;
    ScreenMatchMode mode;
    float match;
    float scale;
    Vec2 canvas;
};

class CanvasScalingCases : public ::testing::TestWithParam<ScalingCase> {};

TEST_P(CanvasScalingCases, TallPhoneAgainstThePortraitReference) {
    const auto& c = GetParam();
    auto result = ComputeCanvasScaling(c.screen, {720, 1280}, c.mode, c.match);
    EXPECT_NEAR(result.scaleFactor, c.scale, 1e-3f);
    EXPECT_NEAR(result.canvasSize.x, c.canvas.x, 0.1f);
    EXPECT_NEAR(result.canvasSize.y, c.canvas.y, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CanvasScalingCases,
    ::testing::Values(
        // Expand keeps the full 720 width and shows more height.
        ScalingCase{{1080, 2340}, ScreenMatchMode::Expand, 0, 1.5f, {720, 1560}},
        ScalingCase{{1080, 2340}, ScreenMatchMode::MatchWidthOrHeight, 0, 1.5f, {720, 1560}},
        ScalingCase{{1080, 2340}, ScreenMatchMode::MatchWidthOrHeight, 1, 1.828125f, {590.77f, 1280}},
        // Half way in log space is the geometric mean of the two scales.
        ScalingCase{{1080, 2340}, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.6559f, {652.2f, 1413.1f}},
        ScalingCase{{1080, 2340}, ScreenMatchMode::Shrink, 0, 1.828125f, {590.77f, 1280}},
        ScalingCase{{720, 1280}, ScreenMatchMode::Expand, 0, 1, {720, 1280}},
        // A landscape window: expand fits the height.
        ScalingCase{{1280, 720}, ScreenMatchMode::Expand, 0, 0.5625f, {2275.6f, 1280}}));

}  // namespace
}  // namespace engine
