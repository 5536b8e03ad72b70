// Cut-out skeletal animation data and pose math: a tree of bones (a 2D transform each,
// relative to its parent), slots that attach a sprite and a colour to a bone, and named
// animations of bone transforms and slot colours and sprites. Animated bone values are
// relative to the setup pose: translation and rotation add to it, scale multiplies it.
// Plain values; SkeletonData is immutable once loaded and may be shared.
//
// JSON: {"bones": [{"name", "parent", "x", "y", "rotation" (degrees, counter-clockwise),
// "scaleX", "scaleY"}], "slots": [{"name", "bone", "sprite", "color": [r, g, b, a]}],
// "animations": {"<name>": {"duration", "bones": {"<bone>": {"translate": keys of [x, y],
// "rotate": keys of degrees, "scale": keys of [x, y]}}, "slots": {"<slot>": {"color": keys
// of [r, g, b, a], "sprite": keys of a name or null}}}}}, keys being [{"t", "v"}] with an
// optional "interpolation" beside them. A parent must come before its children.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/KeyCurve.h"
#include "engine/render/Affine2D.h"

namespace engine {

struct BoneData {
    std::string name;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string sprite;  // empty: nothing attached
    float color[4] = {1, 1, 1, 1};
};

struct BoneTimeline {
    int bone = 0;
    KeyCurve translate{2};
    KeyCurve rotate{1};
    KeyCurve scale{2};
};

struct SlotTimeline {
    int slot = 0;
    KeyCurve color{4};
    KeyCurve spriteKeys{1, KeyInterpolation::Step};
    std::vector<std::string> sprites;
};

struct SkeletonAnimationData {
    std::string name;
    double duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
};

class SkeletonData {
public:
    // Throws AnimationFormatError naming the member at fault.
    static std::shared_ptr<SkeletonData> FromJson(const Json& document);
    static std::shared_ptr<SkeletonData> FromJsonText(std::string_view text);

    const std::vector<BoneData>& Bones() const { return m_Bones; }
    const std::vector<SlotData>& Slots() const { return m_Slots; }
    const SkeletonAnimationData* FindAnimation(std::string_view name) const;
    std::vector<std::string> AnimationNames() const;
    // Every picture name that a slot shows in the setup pose or in an animation, once each.
    std::vector<std::string> PictureNames() const;
    int BoneIndex(std::string_view name) const;
    int SlotIndex(std::string_view name) const;

private:
    std::vector<BoneData> m_Bones;
    std::vector<SlotData> m_Slots;
    std::map<std::string, SkeletonAnimationData, std::less<>> m_Animations;
};

struct BonePose {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    Affine2D world;  // skeleton space
};

struct SlotPose {
    std::string sprite;
    float color[4] = {1, 1, 1, 1};
};

// The posed skeleton: setup values, then an animation applied at a time, then world
// transforms worked out parents first.
class SkeletonPose {
public:
    explicit SkeletonPose(std::shared_ptr<const SkeletonData> data);

    void SetToSetupPose();
    // Poses the bones and slots that the animation keys; the rest keep their setup values.
    void Apply(const SkeletonAnimationData& animation, double time);
    void UpdateWorld();

    const std::vector<BonePose>& Bones() const { return m_Bones; }
    const std::vector<SlotPose>& Slots() const { return m_Slots; }
    const SkeletonData& Data() const { return *m_Data; }

private:
    std::shared_ptr<const SkeletonData> m_Data;
    std::vector<BonePose> m_Bones;
    std::vector<SlotPose> m_Slots;
};

}  // namespace engine
