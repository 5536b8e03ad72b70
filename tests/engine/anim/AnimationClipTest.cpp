/*
 * Checks clips on their own, with no scene or application: text is parsed into curves, and these
 * are sampled at chosen times. One test covers values at, between and outside the keys, one how
 * the wrap modes turn play time into clip time, and one the messages for malformed documents. Each
 * goes through a table of rows and names the row or message when a check fails.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationClip.h"

namespace engine {
namespace {

// The curves differ in kind: a vector that overshoots, a single channel whose first key comes
// late, a switch, sprite names ending in null, and a number set to step instead of blend.
constexpr const char* kPopupOpen = R"({
  "name": "open", "wrap": "once",
  "curves": [
    {"path": "", "property": "localScale",
     "keys": [{"t": 0, "v": [0, 0, 1]}, {"t": 0.2, "v": [1.1, 1.1, 1]}, {"t": 0.3, "v": [1, 1, 1]}]},
    {"path": "panel/title", "property": "color.a", "keys": [{"t": 0.1, "v": 0}, {"t": 0.3, "v": 1}]},
    {"path": "panel/badge", "property": "active", "keys": [{"t": 0, "v": false}, {"t": 0.25, "v": true}]},
    {"path": "panel/icon", "property": "sprite",
     "keys": [{"t": 0, "v": "Common/a.png"}, {"t": 0.15, "v": "Common/b.png"}, {"t": 0.3, "v": null}]},
    {"path": "bar", "property": "fillAmount", "interpolation": "step",
     "keys": [{"t": 0, "v": 0}, {"t": 0.2, "v": 0.5}]}
  ]})";

TEST(AnimationClip, SamplesAtAndBetweenItsKeys) {
    auto clip = AnimationClip::FromJsonText(kPopupOpen);
    EXPECT_EQ(clip->Name(), "open");
    EXPECT_DOUBLE_EQ(clip->Length(), 0.3);  // the last key
    // An assertion that stops the test, because the next lines index into the curves.
    ASSERT_EQ(clip->Curves().size(), 5u);
    EXPECT_EQ(clip->Curves()[1].path, "panel/title");
    EXPECT_EQ(clip->Curves()[1].property, AnimProperty::Color);
    // The suffix ".a" picks the fourth channel of the colour, counted from 0.
    EXPECT_EQ(clip->Curves()[1].component, 3);

    struct Row {
        std::size_t curve;
        double time;
        float expected;
    };
    // Halfway from 0 to 1.1 is 0.55, and 0.25 s lies halfway between 1.1 and 1, hence 1.05. Time 9
    // is far past the end and keeps the last key. The switch of curve 2 reads as 0 or 1.
    const Row rows[] = {
        {0, 0.0, 0.0f},  {0, 0.1, 0.55f}, {0, 0.2, 1.1f},  {0, 0.25, 1.05f},
        {0, 0.3, 1.0f},  {0, 9, 1.0f},    {1, 0.0, 0.0f},                    // before its first key the first key holds
        {1, 0.2, 0.5f},  {1, 0.3, 1.0f},  {2, 0.24, 0.0f}, {2, 0.25, 1.0f},  // switches hold until the next key
        {4, 0.19, 0.0f}, {4, 0.2, 0.5f},                                     // stepped
    };
    for (const auto& row : rows)
        EXPECT_NEAR(clip->SampleCurve(row.curve, row.time).values[0], row.expected, 1e-5f)
            << "curve " << row.curve << " at " << row.time;
    EXPECT_FLOAT_EQ(clip->SampleCurve(0, 0.1).values[2], 1.0f);
    EXPECT_EQ(*clip->SampleCurve(3, 0.1).sprite, "Common/a.png");
    EXPECT_EQ(*clip->SampleCurve(3, 0.2).sprite, "Common/b.png");
    // A null key still yields a string to read, an empty one.
    EXPECT_EQ(*clip->SampleCurve(3, 0.3).sprite, "");
}

TEST(AnimationClip, WrapModesMapPlayTimeOntoTheClip) {
    // The only key is at 0, so the length has to be given for there to be any time to wrap. The
    // second argument supplies the name, as the document has none.
    auto clip = AnimationClip::FromJsonText(
        R"({"length": 1, "curves": [{"property": "alpha", "keys": [{"t": 0, "v": 0}]}]})", "fade");
    EXPECT_EQ(clip->Name(), "fade");
    struct Row {
        WrapMode wrap;
        double time, expected;
    };
    // Once stops at the end, so 1.5 gives 1. Loop keeps the remainder, so 3.5 gives 0.5. PingPong
    // repeats every two lengths and runs backwards in the second: 1.25 gives 2 - 1.25 = 0.75, and
    // 2.25 is 0.25 into the next round.
    const Row rows[] = {
        {WrapMode::Once, 0.25, 0.25},     {WrapMode::Once, 1.5, 1.0},       {WrapMode::Loop, 1.25, 0.25},
        {WrapMode::Loop, 3.5, 0.5},       {WrapMode::PingPong, 0.75, 0.75}, {WrapMode::PingPong, 1.25, 0.75},
        {WrapMode::PingPong, 2.25, 0.25},
    };
    for (const auto& row : rows) EXPECT_NEAR(clip->WrapTime(row.time, row.wrap), row.expected, 1e-9) << row.time;
}

TEST(AnimationClip, BadDocumentsNameTheMemberAtFault) {
    struct Row {
        const char* json;
        const char* expected;
    };
    // Each expected text is a fragment of the message, with positions counted from 0. In the third
    // row the key at 0.5 follows one at 1, and the later key, keys[1], is the one blamed.
    const Row rows[] = {
        {R"({"curves": [{"property": "size", "keys": [{"t": 0, "v": 1}]}]})", "curves[0].property"},
        {R"({"curves": [{"property": "localScale.w", "keys": [{"t": 0, "v": 1}]}]})", "no channel"},
        {R"({"curves": [{"property": "alpha", "keys": [{"t": 1, "v": 0}, {"t": 0.5, "v": 1}]}]})",
         "curves[0].keys[1].t"},
        {R"({"curves": [{"property": "localPosition", "keys": [{"t": 0, "v": [1, 2]}]}]})", "curves[0].keys[0].v"},
        {R"({"curves": [{"property": "alpha", "keys": []}]})", "curves[0].keys"},
        {R"({"wrap": "bounce", "curves": []})", "wrap"},
        {R"({"curves": [{"property": "alpha", "interpolation": "cubic", "keys": [{"t": 0, "v": 0}]}]})",
         "interpolation"},
    };
    for (const auto& row : rows) {
        try {
            AnimationClip::FromJsonText(row.json);
            // Reached only if parsing did not throw. It records the failure and lets the remaining
            // rows run.
            ADD_FAILURE() << "accepted " << row.json;
        } catch (const AnimationFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(row.expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace engine
