// A cut-out skeleton on a scene object: one child object per bone (named after it, nested
// as the bones are) and one per slot under its bone with a SpriteRenderer, whose transforms
// follow the posed skeleton each frame. A SortingGroup on the object (added when missing)
// makes the whole skeleton draw as one unit at its layer and order; slot colours and sprites go to the slot objects as
// GraphicWriter.h describes. One animation plays at a time,
// once or looping, with a completion callback at the end of every loop.
// The bone objects are generated: copies and saved documents leave them out, and a copy
// makes its own from the skeleton data it is given.
// Main thread only; advanced by the AnimationSystem while enabled on an active object.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/GraphicWriter.h"
#include "engine/anim/Skeleton.h"

namespace engine {

class GameObject;

class SkeletonAnimation : public AnimatedBehaviour {
public:
    float timeScale = 1;
    // Turns slot sprite names into the sprites that the slots' renderers draw; set it before
    // SetSkeleton. Without one, the names are asset addresses (SpriteByAddress.h).
    SpriteResolver spriteResolver;
    // The animation that plays from when the component wakes, if any (and whether it loops);
    // SetAnimation keeps them current, so copies and saved documents play what was playing.
    std::string animationName;
    bool loop = false;
    // Where the skeleton draws among the world's renderers; its slots draw in the order
    // they are listed, as one unit.
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    // Called with the animation's name each time it reaches its end (every loop).
    std::function<void(const std::string&)> onComplete;

    // Builds the bone and slot objects (replacing those of an earlier skeleton) and shows
    // the setup pose.
    void SetSkeleton(std::shared_ptr<const SkeletonData> data);
    const SkeletonData* Skeleton() const { return m_Data.get(); }
    const std::shared_ptr<const SkeletonData>& SkeletonDataShared() const { return m_Data; }
    // The content field: null clears the skeleton (its bones go).
    void SetSkeletonData(std::shared_ptr<const SkeletonData> data);

    // Starts the named animation from its start, from the setup pose. Throws
    // std::invalid_argument naming the animation when the skeleton has none of that name.
    void SetAnimation(std::string_view name, bool loop);
    // Back to the setup pose, no animation.
    void ClearAnimation();

    const std::string& AnimationName() const { return m_AnimationName; }
    bool IsLooping() const { return m_Loop; }
    // A once-only animation (or one of no length, which has nothing to loop) that has
    // reached its end.
    bool IsComplete() const { return m_Complete; }
    double TrackTime() const { return m_Time; }
    const SkeletonPose* Pose() const { return m_Pose.get(); }
    GameObject* BoneObject(std::string_view bone) const;
    GameObject* SlotObject(std::string_view slot) const;

    void AdvanceAnimation(double dt) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ApplyPose();
    void SyncSortingGroup();
    // The sprite of a slot picture name, resolved once while the skeleton lives.
    std::shared_ptr<Sprite> KeptPicture(const std::string& name);

    std::shared_ptr<const SkeletonData> m_Data;
    std::unique_ptr<SkeletonPose> m_Pose;
    std::vector<std::shared_ptr<GameObject>> m_BoneObjects;
    std::vector<std::shared_ptr<GameObject>> m_SlotObjects;
    std::vector<std::string> m_SlotSprites;
    // The pictures the slots have shown, kept like an atlas: a slot that switches back and
    // forth (a blink) must not read and decode its picture again each time the other one
    // let it go.
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> m_Pictures;
    const SkeletonAnimationData* m_Animation = nullptr;
    std::string m_AnimationName;
    double m_Time = 0;
    bool m_Loop = false;
    bool m_Complete = false;
};

}  // namespace engine
