/*
 * Shows a skeleton as a tree of scene objects and plays one of its animations on them. SetSkeleton
 * builds the objects and a SkeletonPose, SetAnimation picks an animation and rewinds, and
 * AdvanceAnimation moves the time, counts loop ends and reports them. All of these end up in
 * ApplyPose, which recomputes the pose from the setup values and copies it to the objects. Bone
 * objects, slot objects and pose entries share the skeleton's indices, so they have to be rebuilt
 * together.
 */
#include "engine/anim/SkeletonAnimation.h"

#include <algorithm>
#include <stdexcept>

#include "engine/anim/LoopTime.h"
#include "engine/anim/SpriteByAddress.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

// Null is refused before anything changes. The public animationName is left as it is, so Awake can
// still start it on the new skeleton.
void SkeletonAnimation::SetSkeleton(std::shared_ptr<const SkeletonData> data) {
    if (!data) throw std::invalid_argument("SkeletonAnimation: cannot show an empty skeleton");
    // Slot objects are children of bone objects, so they get no Destroy call of their own.
    for (auto& object : m_BoneObjects) Destroy(object.get());
    m_BoneObjects.clear();
    m_SlotObjects.clear();
    m_Data = std::move(data);
    m_Pose = std::make_unique<SkeletonPose>(m_Data);
    // This pointer refers into the previous skeleton's data and must not outlive it.
    m_Animation = nullptr;
    m_AnimationName.clear();
    m_Complete = false;
    GameObject& root = GetGameObject();
    SyncSortingGroup();
    for (const auto& bone : m_Data->Bones()) {
        // Parents precede their children in the data, so the parent's object already exists at
        // this index.
        GameObject& parent = bone.parent < 0 ? root : *m_BoneObjects[bone.parent];
        m_BoneObjects.push_back(GameObject::Create(bone.name, parent));
        m_BoneObjects.back()->MarkGenerated();
    }
    for (const auto& slot : m_Data->Slots()) {
        m_SlotObjects.push_back(GameObject::Create(slot.name, *m_BoneObjects[slot.bone]));
        // Slots draw in the order they are listed, inside the skeleton's sorting group.
        auto renderer = m_SlotObjects.back()->AddComponent<SpriteRenderer>();
        renderer->sortingOrder = static_cast<int>(m_SlotObjects.size()) - 1;
    }
    // Unset names, so that the first pose resolves every slot's picture.
    m_SlotSprites.assign(m_Data->Slots().size(), std::string(1, '\0'));
    m_Pictures.clear();
    if (IsActiveAndEnabled()) AnimationSystem::Current().Register(*this);
    ApplyPose();
}

// Compares pointers, not contents: setting the same data again leaves the objects and the running
// animation alone.
void SkeletonAnimation::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
    if (data == m_Data) return;
    if (data) {
        SetSkeleton(std::move(data));
        return;
    }
    for (auto& object : m_BoneObjects) Destroy(object.get());
    m_BoneObjects.clear();
    m_SlotObjects.clear();
    m_Data.reset();
    m_Pose.reset();
    m_Pictures.clear();
    m_Animation = nullptr;
    m_AnimationName.clear();
}

void SkeletonAnimation::Awake() {
    // An animation already started before waking takes precedence over the animationName field.
    if (m_Data && !animationName.empty() && !m_Animation) SetAnimation(animationName, loop);
}

void SkeletonAnimation::SetAnimation(std::string_view name, bool looping) {
    if (!m_Data) throw std::logic_error("SkeletonAnimation: no skeleton set");
    // The lookup comes before any change, so an unknown name throws and leaves the current
    // animation playing.
    const auto* animation = m_Data->FindAnimation(name);
    if (!animation)
        throw std::invalid_argument("SkeletonAnimation: the skeleton has no animation \"" + std::string(name) + "\"");
    m_Animation = animation;
    // Awake passes animationName itself as the view, so the name is copied here before that field
    // is assigned below.
    m_AnimationName = std::string(name);
    m_Loop = looping;
    animationName = m_AnimationName;
    loop = looping;
    m_Time = 0;
    m_Complete = false;
    ApplyPose();
}

void SkeletonAnimation::ClearAnimation() {
    m_Animation = nullptr;
    m_AnimationName.clear();
    // Clearing the public field as well keeps a copy or saved document from starting the old
    // animation again.
    animationName.clear();
    m_Complete = false;
    m_Time = 0;
    if (m_Pose) ApplyPose();
}

GameObject* SkeletonAnimation::BoneObject(std::string_view bone) const {
    const int index = m_Data ? m_Data->BoneIndex(bone) : -1;
    return index < 0 ? nullptr : m_BoneObjects[index].get();
}

GameObject* SkeletonAnimation::SlotObject(std::string_view slot) const {
    const int index = m_Data ? m_Data->SlotIndex(slot) : -1;
    return index < 0 ? nullptr : m_SlotObjects[index].get();
}

// Runs on every advance, so changes to the public layer and order fields take effect, and values
// set directly on the group are overwritten.
void SkeletonAnimation::SyncSortingGroup() {
    auto* group = GetGameObject().GetComponent<SortingGroup>();
    if (!group) group = GetGameObject().AddComponent<SortingGroup>().get();
    group->sortingLayerName = sortingLayerName;
    group->sortingOrder = sortingOrder;
}

void SkeletonAnimation::AdvanceAnimation(double dt) {
    // Done before the early return, so sorting still follows the fields when no animation plays or
    // it has completed.
    if (m_Pose) SyncSortingGroup();
    if (!m_Pose || !m_Animation || m_Complete) return;
    const double duration = m_Animation->duration;
    const double before = m_Time;
    m_Time += dt * timeScale;
    // Every end of a loop passed this frame is reported, in order. An animation of no
    // length has nothing to repeat: it completes once, looping or not.
    int ends = 0;
    if (duration > 0) {
        // Takes the difference of loops finished before and after the step. With a duration of 1,
        // going from 0.5 to 2.25 gives 2 ends.
        ends = static_cast<int>(LoopsCompleted(m_Time, duration) - LoopsCompleted(before, duration));
    } else {
        ends = 1;
    }
    // Playing once reports a single end however far the step overshot. Time is pinned to the
    // duration so the final pose is shown, and m_Complete stops later advances.
    if ((!m_Loop || duration <= 0) && ends > 0) {
        ends = 1;
        m_Time = duration;
        m_Complete = true;
    }
    // The pose is written before the callbacks, so they see the objects where this frame puts
    // them.
    ApplyPose();
    const std::string name = m_AnimationName;
    for (int i = 0; i < ends && onComplete; ++i) {
        auto callback = onComplete;  // it may replace itself or switch the animation
        callback(name);
        // The remaining ends belonged to an animation that is no longer the current one.
        if (m_AnimationName != name) break;
    }
}

// Needs a pose; callers check or have just created one.
void SkeletonAnimation::ApplyPose() {
    m_Pose->SetToSetupPose();
    if (m_Animation) {
        const double duration = m_Animation->duration;
        // In a loop m_Time keeps growing and is folded into the cycle only here; otherwise it is
        // held at the duration.
        const double time = m_Loop && duration > 0 ? TimeInLoop(m_Time, duration) : std::min(m_Time, duration);
        m_Pose->Apply(*m_Animation, time);
    }
    m_Pose->UpdateWorld();
    const auto& bones = m_Pose->Bones();
    for (std::size_t i = 0; i < bones.size(); ++i) {
        // Local values are written, not the world transforms, because the objects are nested like
        // the bones and the scene hierarchy combines them.
        Transform& t = m_BoneObjects[i]->GetTransform();
        t.SetLocalPosition({bones[i].x, bones[i].y, 0});
        t.SetLocalEulerAngles({0, 0, bones[i].rotation});
        t.SetLocalScale({bones[i].scaleX, bones[i].scaleY, 1});
    }
    const auto& slots = m_Pose->Slots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        GameObject& object = *m_SlotObjects[i];
        const Color color{slots[i].color[0], slots[i].color[1], slots[i].color[2], slots[i].color[3]};
        WriteColor(object, [&](Color& c) { c = color; });
        // Pictures are resolved only when they change, not every frame.
        if (m_SlotSprites[i] != slots[i].sprite) {
            // SetSkeleton fills these names with a one-character string instead of an empty one,
            // so even a slot with no sprite differs on the first pose and gets written.
            m_SlotSprites[i] = slots[i].sprite;
            WriteSprite(object, slots[i].sprite, [this](const std::string& name) { return KeptPicture(name); });
        }
    }
}

// The map holds strong references, so a picture stays loaded while no slot shows it, until the
// skeleton changes or the component is destroyed.
std::shared_ptr<Sprite> SkeletonAnimation::KeptPicture(const std::string& name) {
    if (auto found = m_Pictures.find(name); found != m_Pictures.end()) return found->second;
    std::shared_ptr<Sprite> sprite = spriteResolver ? spriteResolver(name) : SpriteByAddress()(name);
    // A picture that could not be had is asked for again next time (and reported again).
    if (sprite) m_Pictures.emplace(name, sprite);
    return sprite;
}

void SkeletonAnimation::OnDestroy() {
    // Dropping the callback releases whatever it captured.
    onComplete = nullptr;
    m_Pictures.clear();
    AnimatedBehaviour::OnDestroy();
}

}  // namespace engine
