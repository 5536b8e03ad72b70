// The tree on the home screen: its visual state machine (three young sprite stages, the grown
// cut-out tree, blossom and fruit), the squash of a tap, the fruit a fruiting tree offers and
// its particles. One per scene, on the tree's root object; its child "Tree" has the stage
// children "0" to "3". Main thread only; its sequences hold the component while they run.
#pragma once

#include <array>
#include <memory>

#include "client/framework/MonoSingleton.h"
#include "client/game/home/TreeStateType.h"
#include "engine/async/Task.h"

namespace engine {
class ComponentRegistry;
class GameObject;
class HitArea2D;
class ParticleEmitter;
class SkeletonAnimation;
class Transform;
}  // namespace engine

class TreeBeManager : public MonoSingleton<TreeBeManager> {
public:
    static constexpr const char* kIdleClip = "idle";
    static constexpr const char* kBlossomClip = "kaihua";
    static constexpr const char* kBloomClip = "kaihua2";
    static constexpr const char* kFruitClip = "guozi";
    static constexpr const char* kFruitToast = "点击果树获得果实!";
    static constexpr const char* kGetPhonePage = "GetPhone/Prefab/GetPhoneView";
    static constexpr float kSquashSeconds = 0.085f;
    static constexpr float kBlossomSeconds = 2.5f;
    static constexpr float kFruitShowSeconds = 0.5f;
    // From the tap to the moment the kettle's shower reaches the crown.
    static constexpr float kPourReachSeconds = 1.0f;

    // Set in the scene.
    std::shared_ptr<engine::ParticleEmitter> ParticleLevelUp;
    std::shared_ptr<engine::ParticleEmitter> ParticleWatring;
    std::shared_ptr<engine::SkeletonAnimation> TreeAnim;
    std::shared_ptr<engine::Transform> treeTransform;

    // The tree of the loaded scenes, or null. Unlike Instance() it never makes one, and it
    // finds the tree of a game scene loaded again after an earlier one was left.
    static TreeBeManager* Find();

    TreeStateType CurType() const { return _CurType; }
    bool MoveFlag() const { return _MoveFlag; }

    // The start state from the stored watering count and tree status (not shown).
    void InitTreeData();
    // The start state for a watering count and a stored tree status.
    static TreeStateType StartState(int wateringCount, int treeStatus);

    void OnClickTree();
    void GetFruit(bool isReward);
    void ShowState();
    void HideAllState();
    void LevelUp();
    void PlayTreeParticle(TreeParticleType type);
    engine::Task<> PlayFlowerAnim();
    engine::Task<> PlayFruitAnim();

    // The state the tree stands in now; for tests and tools that set the scene up.
    void SetState(TreeStateType state);
    // How the tree answers a watering the server accepted (the watering count after it): a young tree grows a stage
    // when the count calls for it, a grown one blossoms under the water, and one whose growth level has just been
    // completed bears fruit.
    engine::Task<> ReactToWatering(int wateringCount, bool levelCompleted);

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
    void Start() override;

private:
    engine::HitArea2D* StageArea(int index) const;
    void SetKettleTouch(bool enabled) const;
    void PlayClip(const char* clip, bool loop) const;
    void BindTaps();

    std::shared_ptr<engine::GameObject> _Tree;
    std::array<std::shared_ptr<engine::GameObject>, 4> m_Stages;
    TreeStateType _CurType = TreeStateType::Corn_0;
    bool _MoveFlag = false;
};
