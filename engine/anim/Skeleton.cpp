/*
 * Turns a JSON document into checked skeleton data, then computes poses from it. The readers run
 * bones first, then slots, then animations, since each resolves names to indices in what was read
 * before; a bad name or shape throws AnimationFormatError during loading, so posing can index
 * without lookups. SkeletonPose shares that data read-only and keeps its own local values, slot
 * values and world transforms. For each frame the order is SetToSetupPose, Apply, UpdateWorld:
 * Apply leaves unkeyed channels alone, and world transforms stay stale until the last step.
 */
#include "engine/anim/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Only an absent member takes the fallback. One that is present, even as null, goes to
// ReadKeyValue under its full path, such as bones[2].x.
float ReadFloat(const Json& owner, const char* member, float fallback, const std::string& where) {
    if (!owner.contains(member)) return fallback;
    float value = 0;
    ReadKeyValue(owner[member], 1, &value, where + "." + member);
    return value;
}

// Null counts as absent here, unlike in ReadFloat. An empty string counts as present, so it
// satisfies a required member.
std::string ReadString(const Json& owner, const char* member, const std::string& where, bool required) {
    if (!owner.contains(member) || owner[member].is_null()) {
        if (required) throw AnimationFormatError(where + "." + member + ": missing");
        return {};
    }
    if (!owner[member].is_string()) throw AnimationFormatError(where + "." + member + ": expected a string");
    return owner[member].get<std::string>();
}

// Linear search returning the first match, or -1. The readers also run it on their unfinished
// output, which is how they detect duplicates.
template <class T>
int IndexByName(const std::vector<T>& items, std::string_view name) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return static_cast<int>(i);
    return -1;
}

// The bones in order; a parent must come before its children.
std::vector<BoneData> ReadBones(const Json& document) {
    if (!document.contains("bones") || !document["bones"].is_array() || document["bones"].empty())
        throw AnimationFormatError("bones: expected a non-empty array");
    const Json& bones = document["bones"];
    std::vector<BoneData> out;
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const std::string where = "bones[" + std::to_string(i) + "]";
        const Json& b = bones[i];
        if (!b.is_object()) throw AnimationFormatError(where + ": expected an object");
        BoneData bone;
        bone.name = ReadString(b, "name", where, true);
        if (IndexByName(out, bone.name) >= 0) throw AnimationFormatError(where + ".name: \"" + bone.name + "\" twice");
        const std::string parent = ReadString(b, "parent", where, false);
        if (!parent.empty()) {
            // The bone itself is not in the list yet, so it cannot be its own parent and no cycle
            // can form. A parent index is therefore lower than the child's own: for "hip" then
            // "leg" under "hip", leg gets parent 0. UpdateWorld and SkeletonAnimation::SetSkeleton
            // depend on this order.
            bone.parent = IndexByName(out, parent);
            if (bone.parent < 0)
                throw AnimationFormatError(where + ".parent: \"" + parent + "\" is not an earlier bone");
        }
        bone.x = ReadFloat(b, "x", 0, where);
        bone.y = ReadFloat(b, "y", 0, where);
        bone.rotation = ReadFloat(b, "rotation", 0, where);
        // Scale falls back to 1 rather than 0, because it multiplies; a 0 would collapse the bone
        // and everything below it.
        bone.scaleX = ReadFloat(b, "scaleX", 1, where);
        bone.scaleY = ReadFloat(b, "scaleY", 1, where);
        out.push_back(std::move(bone));
    }
    return out;
}

// Slots are optional, so a document without them gives an empty list. The order read here matters:
// SkeletonAnimation uses it as the draw order.
std::vector<SlotData> ReadSlots(const Json& document, const std::vector<BoneData>& bones) {
    std::vector<SlotData> out;
    if (!document.contains("slots")) return out;
    const Json& slots = document["slots"];
    if (!slots.is_array()) throw AnimationFormatError("slots: expected an array");
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const std::string where = "slots[" + std::to_string(i) + "]";
        if (!slots[i].is_object()) throw AnimationFormatError(where + ": expected an object");
        SlotData slot;
        slot.name = ReadString(slots[i], "name", where, true);
        if (IndexByName(out, slot.name) >= 0) throw AnimationFormatError(where + ".name: \"" + slot.name + "\" twice");
        const std::string bone = ReadString(slots[i], "bone", where, true);
        // All bones have been read by now, so a slot may name any of them, wherever it is listed.
        slot.bone = IndexByName(bones, bone);
        if (slot.bone < 0) throw AnimationFormatError(where + ".bone: no bone \"" + bone + "\"");
        slot.sprite = ReadString(slots[i], "sprite", where, false);
        // Without this member the slot keeps the default of 1 in all four channels.
        if (slots[i].contains("color")) ReadKeyValue(slots[i]["color"], 4, slot.color, where + ".color");
        out.push_back(std::move(slot));
    }
    return out;
}

// One animation, whose timelines name the skeleton's bones and slots. Its duration is its
// last key unless it gives one.
SkeletonAnimationData ReadAnimation(const std::string& name, const Json& a, const SkeletonData& skeleton) {
    const std::string where = "animations." + name;
    if (!a.is_object()) throw AnimationFormatError(where + ": expected an object");
    SkeletonAnimationData animation;
    animation.name = name;
    // Starting at 0 gives an animation without keys a duration of 0 unless the document states
    // one.
    double lastKey = 0;
    if (a.contains("bones")) {
        if (!a["bones"].is_object()) throw AnimationFormatError(where + ".bones: expected an object");
        for (auto b = a["bones"].begin(); b != a["bones"].end(); ++b) {
            const std::string at = where + ".bones." + b.key();
            BoneTimeline timeline;
            // Names become indices here, once. The timeline then fits just this skeleton, and
            // SkeletonPose::Apply uses the index unchecked.
            timeline.bone = skeleton.BoneIndex(b.key());
            if (timeline.bone < 0) throw AnimationFormatError(at + ": no such bone");
            const Json& t = b.value();
            if (!t.is_object()) throw AnimationFormatError(at + ": expected an object");
            // One interpolation setting serves the bone's translate, rotate and scale curves
            // alike.
            const KeyInterpolation interpolation = ReadInterpolation(t, at);
            if (t.contains("translate"))
                timeline.translate = ReadKeys(t["translate"], 2, interpolation, at + ".translate");
            if (t.contains("rotate")) timeline.rotate = ReadKeys(t["rotate"], 1, interpolation, at + ".rotate");
            if (t.contains("scale")) timeline.scale = ReadKeys(t["scale"], 2, interpolation, at + ".scale");
            // The latest key of any curve so far wins: translate ending at 0.5 and rotate ending
            // at 1.25 give 1.25.
            lastKey = std::max(
                {lastKey, timeline.translate.LastTime(), timeline.rotate.LastTime(), timeline.scale.LastTime()});
            animation.bones.push_back(std::move(timeline));
        }
    }
    if (a.contains("slots")) {
        if (!a["slots"].is_object()) throw AnimationFormatError(where + ".slots: expected an object");
        for (auto s = a["slots"].begin(); s != a["slots"].end(); ++s) {
            const std::string at = where + ".slots." + s.key();
            SlotTimeline timeline;
            timeline.slot = skeleton.SlotIndex(s.key());
            if (timeline.slot < 0) throw AnimationFormatError(at + ": no such slot");
            const Json& t = s.value();
            if (!t.is_object()) throw AnimationFormatError(at + ": expected an object");
            if (t.contains("color")) timeline.color = ReadKeys(t["color"], 4, ReadInterpolation(t, at), at + ".color");
            // Names cannot be blended, so these keys are stepped whatever interpolation the
            // document gives. The names go to timeline.sprites, which Apply indexes by key number,
            // so it must hold one entry per key in key order.
            if (t.contains("sprite"))
                timeline.spriteKeys =
                    ReadKeys(t["sprite"], 1, KeyInterpolation::Step, at + ".sprite", &timeline.sprites);
            lastKey = std::max({lastKey, timeline.color.LastTime(), timeline.spriteKeys.LastTime()});
            animation.slots.push_back(std::move(timeline));
        }
    }
    animation.duration = lastKey;
    // A stated duration replaces the last key time, whether longer or shorter. With a last key at
    // 1.25, a duration of 2 makes a loop last 2 seconds. Zero is accepted, and SkeletonAnimation
    // then completes the animation at once.
    if (a.contains("duration")) {
        float duration = 0;
        ReadKeyValue(a["duration"], 1, &duration, where + ".duration");
        if (duration < 0) throw AnimationFormatError(where + ".duration: must not be negative");
        animation.duration = duration;
    }
    return animation;
}

}  // namespace

std::shared_ptr<SkeletonData> SkeletonData::FromJsonText(std::string_view text) {
    return FromJson(ParseJson(text));
}

// The order of the three steps is fixed: slots look up bones, and ReadAnimation looks up both
// through the partly filled object. If a step throws, the shared pointer frees the partial data
// and the caller receives nothing.
std::shared_ptr<SkeletonData> SkeletonData::FromJson(const Json& document) {
    if (!document.is_object()) throw AnimationFormatError("skeleton: expected an object");
    auto data = std::make_shared<SkeletonData>();
    data->m_Bones = ReadBones(document);
    data->m_Slots = ReadSlots(document, data->m_Bones);
    if (document.contains("animations")) {
        const Json& animations = document["animations"];
        if (!animations.is_object()) throw AnimationFormatError("animations: expected an object");
        for (auto it = animations.begin(); it != animations.end(); ++it) {
            data->m_Animations.emplace(it.key(), ReadAnimation(it.key(), it.value(), *data));
        }
    }
    return data;
}

// The pointer refers into the map, so it is valid only while this SkeletonData lives; holders must
// keep the data alive too. Returns null for an unknown name.
const SkeletonAnimationData* SkeletonData::FindAnimation(std::string_view name) const {
    auto it = m_Animations.find(name);
    return it == m_Animations.end() ? nullptr : &it->second;
}

// Names come out in the map's sorted order, not in document order.
std::vector<std::string> SkeletonData::AnimationNames() const {
    std::vector<std::string> names;
    for (const auto& [name, animation] : m_Animations) names.push_back(name);
    return names;
}

// Setup sprites come first in slot order, then those of the animations by animation name. Empty
// names mean nothing is attached and are skipped.
std::vector<std::string> SkeletonData::PictureNames() const {
    std::vector<std::string> names;
    auto add = [&](const std::string& name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    for (const auto& slot : m_Slots) add(slot.sprite);
    for (const auto& [name, animation] : m_Animations) {
        for (const auto& timeline : animation.slots) {
            for (const auto& sprite : timeline.sprites) add(sprite);
        }
    }
    return names;
}

// Returns -1 for an unknown name, which callers must check before indexing.
int SkeletonData::BoneIndex(std::string_view name) const {
    for (std::size_t i = 0; i < m_Bones.size(); ++i)
        if (m_Bones[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::SlotIndex(std::string_view name) const {
    for (std::size_t i = 0; i < m_Slots.size(); ++i)
        if (m_Slots[i].name == name) return static_cast<int>(i);
    return -1;
}

// The data must not be null, as it is dereferenced at once. Both arrays are sized first because
// the later steps write by index, and UpdateWorld makes the new pose readable straight away.
SkeletonPose::SkeletonPose(std::shared_ptr<const SkeletonData> data) : m_Data(std::move(data)) {
    m_Bones.resize(m_Data->Bones().size());
    m_Slots.resize(m_Data->Slots().size());
    SetToSetupPose();
    UpdateWorld();
}

// Resets local bone values and slot values but not the world transforms, which need UpdateWorld
// afterwards.
void SkeletonPose::SetToSetupPose() {
    const auto& bones = m_Data->Bones();
    for (std::size_t i = 0; i < bones.size(); ++i) {
        BonePose& pose = m_Bones[i];
        pose.x = bones[i].x;
        pose.y = bones[i].y;
        pose.rotation = bones[i].rotation;
        pose.scaleX = bones[i].scaleX;
        pose.scaleY = bones[i].scaleY;
    }
    const auto& slots = m_Data->Slots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        m_Slots[i].sprite = slots[i].sprite;
        std::copy(std::begin(slots[i].color), std::end(slots[i].color), m_Slots[i].color);
    }
}

// Keyed bone values are computed from the setup pose, not from the current one, so applying the
// same time twice does not accumulate. A setup x of 10 with a translate of 5 gives 15, and a setup
// scale of 2 with a key of 1.5 gives 3. The animation must come from this pose's own skeleton,
// since its indices are used directly.
void SkeletonPose::Apply(const SkeletonAnimationData& animation, double time) {
    const auto& bones = m_Data->Bones();
    for (const auto& timeline : animation.bones) {
        const BoneData& setup = bones[timeline.bone];
        BonePose& pose = m_Bones[timeline.bone];
        float v[2] = {0, 0};
        // A channel without keys is skipped and keeps whatever the pose held, which is why callers
        // reset to the setup pose first.
        if (timeline.translate.KeyCount()) {
            timeline.translate.Evaluate(time, v);
            pose.x = setup.x + v[0];
            pose.y = setup.y + v[1];
        }
        if (timeline.rotate.KeyCount()) {
            timeline.rotate.Evaluate(time, v);
            pose.rotation = setup.rotation + v[0];
        }
        if (timeline.scale.KeyCount()) {
            timeline.scale.Evaluate(time, v);
            pose.scaleX = setup.scaleX * v[0];
            pose.scaleY = setup.scaleY * v[1];
        }
    }
    for (const auto& timeline : animation.slots) {
        SlotPose& pose = m_Slots[timeline.slot];
        // Slot colour replaces the setup colour instead of combining with it, unlike the bone
        // channels.
        if (timeline.color.KeyCount()) timeline.color.Evaluate(time, pose.color);
        if (timeline.spriteKeys.KeyCount()) pose.sprite = timeline.sprites[timeline.spriteKeys.KeyIndexAt(time)];
    }
}

void SkeletonPose::UpdateWorld() {
    const auto& bones = m_Data->Bones();
    // Parents precede their children, so one pass in order works out every bone.
    for (std::size_t i = 0; i < bones.size(); ++i) {
        BonePose& pose = m_Bones[i];
        // The local transform is built from the posed values, then placed in the parent's space.
        // With a parent at x 10, unrotated and unscaled, a child at local x 5 lands at 15.
        const Affine2D local = Affine2D::TRS({pose.x, pose.y}, pose.rotation, {pose.scaleX, pose.scaleY});
        pose.world = bones[i].parent < 0 ? local : m_Bones[bones[i].parent].world * local;
    }
}

}  // namespace engine
