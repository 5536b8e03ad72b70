/*
 * Moves the tree through its growth states and shows the current one. Awake finds the stage
 * objects and binds their taps, then Start restores the state from the stored watering count and
 * tree status. From there ReactToWatering drives it: young stages grow through LevelUp, a grown
 * tree blossoms and later bears fruit, and a tap on the fruit opens a reward popup whose answer
 * reaches GetFruit. The methods share _CurType: they change it first, and ShowState then draws it
 * and, for a grown tree, stores it.
 */
#include "client/game/home/TreeBeManager.h"

#include "client/framework/UIToastPopup.h"
#include "client/game/AudioManager.h"
#include "client/game/ConfigController.h"
#include "client/game/LocalProperty.h"
#include "client/game/LocalStorage.h"
#include "client/game/RedeemController.h"
#include "client/game/SpriteTouch.h"
#include "client/game/home/GameUIView.h"
#include "client/game/home/HomeKettle.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/async/Awaitables.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/HitArea2D.h"
#include "engine/log/Debug.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/Tween.h"

namespace {

constexpr const char* kLevelUpSound = "Game/Audios/levelup.mp3";
constexpr const char* kGetFruitSound = "Game/Audios/getFruit.mp3";

TreeStateType Next(TreeStateType state) {
    return static_cast<TreeStateType>(static_cast<int>(state) + 1);
}

}  // namespace

TreeBeManager* TreeBeManager::Find() {
    auto* app = engine::Application::Current();
    return app ? app->Scenes().FindFirstObjectOfType<TreeBeManager>() : nullptr;
}

void TreeBeManager::Awake() {
    _Tree = nullptr;
    if (auto* tree = GetGameObject().Find("Tree")) {
        _Tree = tree->SharedFromThis<engine::GameObject>();
        for (int i = 0; i < 4; ++i) {
            if (auto* stage = tree->Find(std::to_string(i))) m_Stages[i] = stage->SharedFromThis<engine::GameObject>();
        }
    }
    if (!_Tree) engine::Debug::LogWarning("the tree has no child \"Tree\"");
    BindTaps();
}

void TreeBeManager::Start() {
    InitTreeData();
    ShowState();
}

// The shared pointer keeps this component's memory valid across the waits, and the token ends the
// delay when the object is destroyed.
engine::Task<> TreeBeManager::ReactToWatering(int wateringCount, bool levelCompleted) {
    auto self = SharedFromThis<TreeBeManager>();
    co_await engine::Delay(kPourReachSeconds, GetGameObject().DestroyCancellationToken());
    if (_CurType < TreeStateType::Tree) {
        // Status 0 caps the result at Tree, so a young tree cannot skip into blossom. On Corn_1 a
        // count of 3 gives Corn_2 and levels up, while on Corn_2 a count of 4 gives Corn_2 again
        // and nothing happens.
        if (StartState(wateringCount, 0) > _CurType) LevelUp();
        co_return;
    }
    if (_CurType == TreeStateType::TreeFruit) co_return;
    if (levelCompleted) {
        // Fruit follows the blossom; a tree that has not blossomed yet skips straight past it.
        if (_CurType == TreeStateType::Tree) _CurType = TreeStateType::TreeFlower;
        co_await PlayFruitAnim();
        co_return;
    }
    PlayTreeParticle(TreeParticleType::Watering);
}

void TreeBeManager::BindTaps() {
    // The handlers hold a weak pointer, so a tap that arrives after the tree is gone does nothing
    // and the stages do not keep it alive.
    std::weak_ptr<TreeBeManager> weak = SharedFromThis<TreeBeManager>();
    for (auto& stage : m_Stages) {
        if (!stage) continue;
        auto* touch = stage->GetComponent<SpriteTouch>();
        if (!touch) continue;
        touch->onClick.Add([weak] {
            if (auto self = weak.lock(); self && !self->IsDestroyed()) self->OnClickTree();
        });
    }
}

// Up to 5 waterings the count alone decides and treeStatus is ignored; beyond that treeStatus
// picks the grown state. For example, 2 gives Corn_1, 3 gives Corn_2, and 6 with status 1 gives
// TreeFlower.
TreeStateType TreeBeManager::StartState(int wateringCount, int treeStatus) {
    if (wateringCount <= 0) return TreeStateType::Corn_0;
    if (wateringCount <= 2) return TreeStateType::Corn_1;
    if (wateringCount <= 5) return TreeStateType::Corn_2;
    switch (treeStatus) {
        case 0:
            return TreeStateType::Tree;
        case 1:
            return TreeStateType::TreeFlower;
        case 2:
            return TreeStateType::TreeFruit;
        default:
            return TreeStateType::Corn_0;
    }
}

void TreeBeManager::InitTreeData() {
    _CurType = StartState(LocalStorage::ScbWateringCount().Value(), LocalStorage::TreeStatus());
}

void TreeBeManager::SetState(TreeStateType state) {
    _CurType = state;
    ShowState();
}

// The index is not checked and must be 0 to 3. Slot 3 serves all three grown states.
engine::HitArea2D* TreeBeManager::StageArea(int index) const {
    return m_Stages[index] ? m_Stages[index]->GetComponent<engine::HitArea2D>() : nullptr;
}

void TreeBeManager::SetKettleTouch(bool enabled) const {
    HomeKettle::SetTouchEnable(enabled);
}

void TreeBeManager::PlayClip(const char* clip, bool loop) const {
    if (!TreeAnim || !TreeAnim->Skeleton()) return;
    // A missing clip is logged and the animation already playing is left as it is.
    if (!TreeAnim->Skeleton()->FindAnimation(clip)) {
        engine::Debug::LogWarning(std::string("the grown tree has no clip ") + clip);
        return;
    }
    TreeAnim->SetAnimation(clip, loop);
}

// Hides by transparent colour and zero scale instead of deactivating objects. The hit areas are
// switched off separately, because an invisible stage could otherwise still take taps.
void TreeBeManager::HideAllState() {
    for (int i = 0; i < 4; ++i) {
        if (!m_Stages[i]) continue;
        if (auto* sprite = m_Stages[i]->GetComponent<engine::SpriteRenderer>()) sprite->color = {0, 0, 0, 0};
        if (auto* area = StageArea(i)) area->SetEnabled(false);
    }
    if (TreeAnim) TreeAnim->GetGameObject().GetTransform().SetLocalScale(engine::Vector3{0, 0, 0});
}

void TreeBeManager::ShowState() {
    HideAllState();
    const int index = static_cast<int>(_CurType);
    // For the young states the enum value doubles as the slot in m_Stages.
    if (_CurType <= TreeStateType::Corn_2) {
        if (m_Stages[index]) {
            if (auto* sprite = m_Stages[index]->GetComponent<engine::SpriteRenderer>()) sprite->color = {1, 1, 1, 1};
        }
        if (auto* area = StageArea(index)) area->SetEnabled(true);
        return;
    }
    // The kettle stays off while fruit hangs on the tree; GetFruit turns it on again once the
    // fruit is taken.
    if (_CurType == TreeStateType::TreeFruit) SetKettleTouch(false);
    // Kept so that a tree in fruit still offers its fruit after a restart.
    LocalStorage::SetTreeStatus(index - static_cast<int>(TreeStateType::Tree));
    if (auto* area = StageArea(3)) area->SetEnabled(true);
    if (TreeAnim) TreeAnim->GetGameObject().GetTransform().SetLocalScale(engine::Vector3::One());
    switch (_CurType) {
        case TreeStateType::Tree:
            PlayClip(kIdleClip, true);
            break;
        case TreeStateType::TreeFlower:
            PlayClip(kBloomClip, true);
            break;
        default:
            PlayClip(kFruitClip, true);
            UIToastPopup::Show(kFruitToast);
            LocalStorage::SetUserGuideShow(false);
            break;
    }
}

void TreeBeManager::LevelUp() {
    engine::Debug::Log("the tree levels up from state " + std::to_string(static_cast<int>(_CurType)));
    if (auto* audio = AudioManager::Instance()) audio->PlaySound(kLevelUpSound);
    PlayTreeParticle(TreeParticleType::LevelUp);
    // Only the young stages grow into a next one: a blossoming or fruiting tree is moved on
    // by its own sequences, and the grown tree stays a tree.
    if (_CurType < TreeStateType::Tree) {
        _CurType = Next(_CurType);
        ShowState();
    }
}

void TreeBeManager::PlayTreeParticle(TreeParticleType type) {
    if (type == TreeParticleType::LevelUp) {
        if (ParticleLevelUp) {
            ParticleLevelUp->Clear();
            ParticleLevelUp->Play();
        }
        return;
    }
    PlayFlowerAnim().Forget();
    // Used here for its squash: ReactToWatering returns early for a tree in fruit, so a watering
    // does not open the reward popup this way.
    OnClickTree();
    if (ParticleWatring) {
        ParticleWatring->Clear();
        ParticleWatring->Play();
    }
}

engine::Task<> TreeBeManager::PlayFlowerAnim() {
    auto self = SharedFromThis<TreeBeManager>();
    if (_CurType != TreeStateType::Tree) co_return;
    // Set before the wait, so another watering during the blossom clip fails the check above and
    // does not restart it. ShowState afterwards switches to the looping bloom clip and stores the
    // new status.
    _CurType = TreeStateType::TreeFlower;
    PlayClip(kBlossomClip, false);
    co_await engine::Delay(kBlossomSeconds, GetGameObject().DestroyCancellationToken());
    ShowState();
}

engine::Task<> TreeBeManager::PlayFruitAnim() {
    auto self = SharedFromThis<TreeBeManager>();
    // Past the fruit there is no further stage.
    if (_CurType < TreeStateType::TreeFruit) _CurType = Next(_CurType);
    if (auto* audio = AudioManager::Instance()) audio->PlaySound(kGetFruitSound);
    // Blocks further watering from the start of the wait, since ShowState would do so only after
    // it.
    SetKettleTouch(false);
    co_await engine::Delay(kFruitShowSeconds, GetGameObject().DestroyCancellationToken());
    ShowState();
}

void TreeBeManager::OnClickTree() {
    // A tap during a running squash is dropped whole, popup included, so two scale tweens never
    // overlap.
    if (_MoveFlag) return;
    _MoveFlag = true;
    if (treeTransform) {
        std::weak_ptr<TreeBeManager> weak = SharedFromThis<TreeBeManager>();
        // Two yoyo loops go to the squashed scale and back, which returns the tree to its starting
        // size.
        engine::DoScaleAxis(*treeTransform, engine::Axis::X, 0.9f, kSquashSeconds)->SetLoops(2, engine::LoopType::Yoyo);
        engine::DoScaleAxis(*treeTransform, engine::Axis::Y, 1.15f, kSquashSeconds)
            ->SetLoops(2, engine::LoopType::Yoyo)
            .OnKill([weak] {
                if (auto self = weak.lock()) self->_MoveFlag = false;
            });
    } else {
        // With no transform there is no tween whose end could clear the flag, so it is cleared at
        // once.
        _MoveFlag = false;
    }
    if (_CurType != TreeStateType::TreeFruit) return;
    // Off while the popup is open, so a second tap cannot open another; GetFruit switches it on
    // again for either answer.
    if (auto* area = StageArea(3)) area->SetEnabled(false);
    std::weak_ptr<TreeBeManager> weak = SharedFromThis<TreeBeManager>();
    RedeemController::Instance()->OpenCommonUIRewardPopup(
        RewardType::Fruit, ConfigController::Instance()->TreeFruit(),
        [weak](bool isReward) {
            if (auto self = weak.lock(); self && !self->IsDestroyed()) self->GetFruit(isReward);
        },
        0);
}

// When the reward is declined the state stays TreeFruit and the kettle stays off, so the next tap
// offers the fruit again.
void TreeBeManager::GetFruit(bool isReward) {
    if (isReward) {
        // Must come before ShowState, which then plays the idle clip and stores status 0;
        // otherwise the fruit would be shown and stored again.
        _CurType = TreeStateType::Tree;
        if (LocalStorage::ScbFruitCount().Value() <= 5) GameUIView::OpenPageForget(kGetPhonePage);
        SetKettleTouch(true);
        ShowState();
    }
    if (auto* area = StageArea(3)) area->SetEnabled(true);
}

// Registers the four references that Awake does not look up itself. Each is tested for null before
// use, so a tree without one merely lacks that effect.
void TreeBeManager::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<TreeBeManager>("TreeBeManager")
        .Base<engine::Behaviour>()
        .Field("ParticleLevelUp", &TreeBeManager::ParticleLevelUp)
        .Field("ParticleWatring", &TreeBeManager::ParticleWatring)
        .Field("TreeAnim", &TreeBeManager::TreeAnim)
        .Field("treeTransform", &TreeBeManager::treeTransform);
}
