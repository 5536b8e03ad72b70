/*
 * Checks that a text input rectangle is kept as the whole pixels that cover it, survives bad
 * updates and is gone once text input stops.
 */
#include "engine/input/PointerInput.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace engine {

// GoogleTest finds this by argument-dependent lookup, so it has to stay outside the unnamed
// namespace below.
void PrintTo(const PixelRect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}

namespace {

TEST(TextInputRect, CoversTheFieldInWholePixels) {
    struct Case {
        const char* name;
        RectF screen;
        PixelRect expected;
    } cases[] = {
        {"whole pixels", {130, 200, 200, 40}, {130, 200, 200, 40}},
        {"fractions round outwards", {10.25f, 20.75f, 100.5f, 30.1f}, {10, 20, 101, 31}},
        {"left of and above the window", {-12.5f, -3, 20, 10}, {-13, -3, 21, 10}},
        {"scaled to nothing", {50, 60, 0, 0}, {50, 60, 0, 0}},
        {"far off the screen", {3e9f, 0, 10, 10}, {1 << 24, 0, 0, 10}},
    };
    // Edges round separately and the size is their difference: x from 10.25 to 110.75 becomes 10
    // to 111, so the width is 101. At 3e9 both edges are clamped to 1 << 24, which leaves a width
    // of 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointerInput input;
        input.SetTextInputRect(c.screen);
        ASSERT_TRUE(input.TextInputRect().has_value());
        EXPECT_EQ(*input.TextInputRect(), c.expected);
    }
}

TEST(TextInputRect, ANonFiniteRectangleIsIgnoredAndStoppingTextInputForgetsIt) {
    PointerInput input;
    EXPECT_FALSE(input.TextInputRect().has_value());
    input.SetTextInputRect({1, 2, 3, 4});
    input.StartTextInput();
    float nan = std::numeric_limits<float>::quiet_NaN();
    float inf = std::numeric_limits<float>::infinity();
    for (RectF bad : {RectF{nan, 0, 1, 1}, RectF{0, 0, inf, 1}, RectF{0, -inf, 1, 1}}) {
        // One bad component rejects the whole rectangle, and the last good one stays.
        input.SetTextInputRect(bad);
        EXPECT_EQ(input.TextInputRect(), (PixelRect{1, 2, 3, 4}));
    }
    input.StopTextInput();
    EXPECT_FALSE(input.TextInputRect().has_value());
    EXPECT_FALSE(input.TextInputActive());
}

}  // namespace
}  // namespace engine
