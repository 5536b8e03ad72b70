#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Skeleton.h"

namespace engine {
namespace {

// A trunk with a branch 100 up, and a leaf slot on the branch.
constexpr const char* kTree = R"({
  "bones": [
    {"name": "root"},
    {"name": "trunk", "parent": "root", "y": 10},
    {"name": "branch", "parent": "trunk", "y": 100, "rotation": 90, "scaleX": 2}
  ],
  "slots": [
    {"name": "trunk", "bone": "trunk", "sprite": "Tree/trunk.png"},
    {"name": "leaf", "bone": "branch", "sprite": "Tree/leaf.png", "color": [1, 1, 1, 0.5]}
  ],
  "animations": {
    "idle": {"duration": 2, "bones": {"trunk": {"rotate": [{"t": 0, "v": 0}, {"t": 1, "v": 10}, {"t": 2, "v": 0}]}}},
    "kaihua": {"bones": {"branch": {"scale": [{"t": 0, "v": [1, 1]}, {"t": 1, "v": [1.5, 1]}]}},
               "slots": {"leaf": {"color": [{"t": 0, "v": [1, 1, 1, 0]}, {"t": 1, "v": [1, 1, 1, 1]}],
                                   "sprite": [{"t": 0.5, "v": "Tree/flower.png"}]}}}
  }})";

TEST(Skeleton, SetupPoseComposesParentTransforms) {
    auto data = SkeletonData::FromJsonText(kTree);
    SkeletonPose pose(data);
    // A point one unit along the branch's x axis: the branch is turned 90 degrees and
    // stretched twice, so it lies two units up from the branch's origin at (0, 110).
    const Vec2 tip = pose.Bones()[2].world.Apply({1, 0});
    EXPECT_NEAR(tip.x, 0, 1e-4f);
    EXPECT_NEAR(tip.y, 112, 1e-4f);
    EXPECT_EQ(pose.Slots()[1].sprite, "Tree/leaf.png");
    EXPECT_FLOAT_EQ(pose.Slots()[1].color[3], 0.5f);
}

TEST(Skeleton, AnimationsOffsetSetupPoseAndSwitchingResetsWhatTheNewOneDoesNotKey) {
    auto data = SkeletonData::FromJsonText(kTree);
    SkeletonPose pose(data);
    const auto* idle = data->FindAnimation("idle");
    const auto* kaihua = data->FindAnimation("kaihua");
    ASSERT_TRUE(idle && kaihua);
    EXPECT_DOUBLE_EQ(kaihua->duration, 1.0);  // from its last key

    pose.SetToSetupPose();
    pose.Apply(*idle, 0.5);
    pose.UpdateWorld();
    EXPECT_NEAR(pose.Bones()[1].rotation, 5, 1e-4f);
    // The branch follows the trunk: its origin turns about the trunk's.
    const Vec2 origin = pose.Bones()[2].world.Apply({0, 0});
    EXPECT_NEAR(origin.x, -100 * std::sin(5 * 3.14159265f / 180), 1e-3f);

    pose.SetToSetupPose();
    pose.Apply(*kaihua, 0.75);
    pose.UpdateWorld();
    EXPECT_FLOAT_EQ(pose.Bones()[1].rotation, 0);            // idle's rotation is gone
    EXPECT_NEAR(pose.Bones()[2].scaleX, 2 * 1.375f, 1e-4f);  // multiplies the setup scale
    EXPECT_NEAR(pose.Slots()[1].color[3], 0.75f, 1e-4f);
    EXPECT_EQ(pose.Slots()[1].sprite, "Tree/flower.png");
    pose.SetToSetupPose();
    pose.Apply(*kaihua, 0.25);  // before the first sprite key the first key holds
    EXPECT_EQ(pose.Slots()[1].sprite, "Tree/flower.png");
}

TEST(Skeleton, RejectsBrokenReferences) {
    const char* bad[] = {
        R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})",
        R"({"bones": [{"name": "a"}], "animations": {"idle": {"bones": {"x": {}}}}})",
        R"({"bones": [{"name": "a"}, {"name": "a"}]})",
        R"({"bones": []})",
    };
    for (const char* json : bad) EXPECT_THROW(SkeletonData::FromJsonText(json), AnimationFormatError) << json;
}

}  // namespace
}  // namespace engine
