// Keys and loop ends that fall exactly on a frame of a 60 fps clock take effect on that
// frame: 120 steps of 1/60 s add up to a hair under 2 s, and a clip must not lag a tween
// started with it by a frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

ApplicationOptions SixtyFps() {
    ApplicationOptions options;
    options.manualStep = 1.0 / 60;
    return options;
}

class AnimationFrameTiming : public ::testing::Test {
protected:
    // The frames (counted from 1) on which `happened` turns true, over `frames` frames.
    std::vector<long long> FramesWhere(int frames, const std::function<bool()>& happened) {
        std::vector<long long> at;
        bool before = happened();
        for (int i = 0; i < frames; ++i) {
            app.RunFrames(1);
            const bool now = happened();
            if (now && !before) at.push_back(app.Frame().frameCount);
            before = now;
        }
        return at;
    }

    Application app{SixtyFps()};
};

// Two seconds: a sprite that changes at 1 s and at 2 s and a switch that turns on at 2 s.
constexpr const char* kTwoSecondTree = R"({
  "bones": [{"name": "root"}],
  "slots": [{"name": "flowers", "bone": "root", "sprite": "a"}],
  "animations": {
    "bloom": {"duration": 2, "slots": {"flowers": {"sprite": [{"t": 0, "v": "a"}, {"t": 1, "v": "b"},
                                                              {"t": 2, "v": "c"}]}}},
    "still": {"duration": 0}
  }})";

TEST_F(AnimationFrameTiming, SkeletonLoopEndsAndKeysFireOnTheirFrame) {
    auto tree = GameObject::Create("tree");
    auto skeleton = tree->AddComponent<SkeletonAnimation>();
    skeleton->spriteResolver = [](const std::string&) { return nullptr; };
    skeleton->SetSkeleton(SkeletonData::FromJsonText(kTwoSecondTree));
    std::vector<long long> completions;
    skeleton->onComplete = [&](const std::string&) { completions.push_back(app.Frame().frameCount); };

    skeleton->SetAnimation("bloom", true);
    const auto sprite = [&] { return skeleton->Pose()->Slots()[0].sprite; };
    std::vector<std::string> shown;
    for (int i = 0; i < 360; ++i) {
        app.RunFrames(1);
        const long long frame = app.Frame().frameCount;
        if (frame == 59 || frame == 60 || frame == 119 || frame == 120) shown.push_back(sprite());
    }
    EXPECT_EQ(completions, (std::vector<long long>{120, 240, 360}));
    // The loop starts again on the frame that ends it, so "c" (at its very end) never shows.
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "b", "b", "a"}));

    completions.clear();
    skeleton->SetAnimation("bloom", false);
    app.RunFrames(120);
    EXPECT_EQ(completions, (std::vector<long long>{app.Frame().frameCount}));
    EXPECT_TRUE(skeleton->IsComplete());
    EXPECT_EQ(sprite(), "c");
}

TEST_F(AnimationFrameTiming, LoopingSkeletonOfNoLengthCompletesOnce) {
    auto tree = GameObject::Create("tree");
    auto skeleton = tree->AddComponent<SkeletonAnimation>();
    skeleton->spriteResolver = [](const std::string&) { return nullptr; };
    skeleton->SetSkeleton(SkeletonData::FromJsonText(kTwoSecondTree));
    int completions = 0;
    skeleton->onComplete = [&](const std::string&) { ++completions; };
    skeleton->SetAnimation("still", true);
    app.RunFrames(30);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(skeleton->IsComplete());
}

TEST_F(AnimationFrameTiming, ClipKeysAndEndsFireOnTheirFrame) {
    auto page = GameObject::Create("page");
    auto badge = GameObject::Create("badge", *page);
    auto player = page->AddComponent<Animation>();
    // The badge shows from 0 to 1 s and from 2 s; a 2 s loop shows it again on frame 120.
    player->AddClip(AnimationClip::FromJsonText(R"({"length": 2, "curves": [{"path": "badge", "property": "active",
        "keys": [{"t": 0, "v": true}, {"t": 1, "v": false}, {"t": 2, "v": true}]}]})"),
                    "blink");
    struct Case {
        WrapMode wrap;
        std::vector<long long> shownAgain;  // frames on which the badge turns on again
    };
    const Case cases[] = {
        {WrapMode::Once, {120}},
        {WrapMode::Loop, {120, 240}},
        {WrapMode::PingPong, {120, 181}},  // at 2 s, and back below 1 s just after 3 s
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(player->Play("blink", c.wrap));
        const long long start = app.Frame().frameCount;
        std::vector<long long> at = FramesWhere(250, [&] { return badge->ActiveSelf(); });
        for (auto& frame : at) frame -= start;
        EXPECT_EQ(at, c.shownAgain) << static_cast<int>(c.wrap);
    }

    ASSERT_TRUE(player->Play("blink", WrapMode::Once));
    const long long start = app.Frame().frameCount;
    EXPECT_TRUE(app.RunUntil([&] { return !player->IsPlaying(); }, 200));
    EXPECT_EQ(app.Frame().frameCount - start, 120);
}

}  // namespace
}  // namespace engine
