// The kettle on the home screen: it shows the grams held, pours when a tap has watered the
// tree, offers water for a rewarded video once it is nearly empty (9 g or less), and is where
// collected drops fly to ("endPos"). The watering itself (GameController) reads and sets
// ReadyWateringRv and disables the kettle while a watering is in flight. A scene-object
// singleton; main thread only; its subscription and sequences end with it, an add-water
// payment already sent still finishes.
#pragma once

#include <functional>
#include <memory>

#include "client/framework/MonoSingleton.h"
#include "engine/async/Task.h"

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
class ParticleEmitter;
class Text;
class Transform;
}  // namespace engine

class WateringController : public MonoSingleton<WateringController> {
public:
    static constexpr int kOfferBelowOrAt = 9;
    static constexpr int kMinOffer = 30;
    static constexpr int kMaxOffer = 80;
    static constexpr float kClickGuardSeconds = 0.5f;
    static constexpr const char* kOfferPlacement = "ad_kettle";
    static constexpr const char* kEventLabel = "ad_kettle";
    static constexpr const char* kPourSound = "Game/Audios/pourWater.mp3";
    static constexpr int kLocalWateringCap = 4;

    // The kettle of the loaded scene, or null. Game code reaches it this way rather than
    // through Instance(), whose adoption would keep the whole home canvas across scene loads.
    static WateringController* Find();

    // Set in the scene.
    std::shared_ptr<engine::GameObject> MoveRoot;
    std::shared_ptr<engine::GameObject> RvObj;
    std::shared_ptr<engine::Button> AddButton;
    std::shared_ptr<engine::Transform> WaterEndObj;
    std::shared_ptr<engine::Transform> WaterStartObj;

    // While true the kettle offers water for an ad and a watering sends nothing.
    bool ReadyWateringRv = false;
    // Runs when a pouring animation has finished.
    std::function<void()> OnFinishiWatering;

    // Enables or disables the kettle's own button (a disabled button ignores taps).
    void SetTouchEnable(bool enabled);
    // Shows the grams held after an invitation: the invitation's answer carries the balance
    // with its water, which is stored before this runs.
    void AddWater();
    engine::Task<> PlayWatering();
    engine::Task<> ResetMoveObj();
    void OnClickAddWaterBtn();
    engine::Task<> OnAdReward();

    // The grams of the pending add-water offer; 0 when there is none.
    int PendingOffer() const { return _waterRwardNum; }
    bool IsPouring() const { return m_PourGeneration != m_FinishedGeneration; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
    void Start() override;

private:
    void OnWaterCount(int grams);
    // A tap pours when it has sent a watering: one frame later, after the watering rule has
    // run, if the watering still holds the kettle's button.
    engine::Task<> PourAfterTap();
    // The end of a pour: the kettle back in place and usable, and the local watering count.
    void FinishPour(bool enableButton);
    void PlayShower();

    std::shared_ptr<engine::Button> _WateringBtn;
    std::shared_ptr<engine::Text> _numText;
    std::shared_ptr<engine::Transform> _moveObj;
    std::shared_ptr<engine::ParticleEmitter> m_Shower;
    int _waterRwardNum = 0;
    // A tap during the end of a pour starts a new one; the older one then leaves the icon to it.
    int m_PourGeneration = 0;
    int m_FinishedGeneration = 0;
};
