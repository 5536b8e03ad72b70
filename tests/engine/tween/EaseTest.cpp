/*
 * Compares the easing curves with known values at quarter steps, and checks that the overshoot
 * parameter shapes the back easings.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <array>

namespace engine {
namespace {

struct EaseRow {
    Ease ease;
    const char* name;
    std::array<float, 5> values;  // at t = 0, 0.25, 0.5, 0.75, 1
};

TEST(Ease, ValuesAtQuarterSteps) {
    const EaseRow rows[] = {
        {Ease::Linear, "Linear", {0, 0.25f, 0.5f, 0.75f, 1}},
        {Ease::InQuad, "InQuad", {0, 0.0625f, 0.25f, 0.5625f, 1}},
        {Ease::OutQuad, "OutQuad", {0, 0.4375f, 0.75f, 0.9375f, 1}},
        {Ease::InOutQuad, "InOutQuad", {0, 0.125f, 0.5f, 0.875f, 1}},
        // The back easings dip below 0 (in) or pass 1 (out) with the usual 1.70158 overshoot.
        {Ease::InBack, "InBack", {0, -0.0641366f, -0.0876975f, 0.1825903f, 1}},
        {Ease::OutBack, "OutBack", {0, 0.8174097f, 1.0876975f, 1.0641366f, 1}},
    };
    for (const auto& row : rows) {
        for (int i = 0; i < 5; ++i) {
            // Multiples of 0.25 are exact in a float, so the tolerance covers just the easing's
            // own rounding and the table's rounded digits.
            const float t = i * 0.25f;
            EXPECT_NEAR(EaseValue(row.ease, t), row.values[i], 1e-5f) << row.name << " at t=" << t;
        }
    }
}

// Without overshoot InBack is t cubed, 0.5 * 0.5 * 0.5 = 0.125, and OutBack is its mirror, 1 -
// 0.125 = 0.875.
TEST(Ease, OvershootZeroMakesBackEasingsCubic) {
    EXPECT_NEAR(EaseValue(Ease::InBack, 0.5f, 0), 0.125f, 1e-6f);
    EXPECT_NEAR(EaseValue(Ease::OutBack, 0.5f, 0), 0.875f, 1e-6f);
}

}  // namespace
}  // namespace engine
