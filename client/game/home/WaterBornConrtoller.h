// The water-drop spawner on the home screen. At creation it brings back the drops still
// waiting from earlier (with new amounts, in random free slots); then every fifth local
// watering with no drop left on screen brings a fresh batch of 3 to 5 drops into the slots
// "1", "2", ... of BornPos, under BornRoot. The waiting count and the local watering counter
// are persisted, so drops survive restarts. A scene-object singleton; main thread only; its
// subscription ends with it.
#pragma once

#include <memory>
#include <vector>

#include "client/framework/MonoSingleton.h"
#include "engine/core/Vector.h"

namespace engine {
class ComponentRegistry;
class ObjectTemplate;
class Transform;
}  // namespace engine

class WaterBornConrtoller : public MonoSingleton<WaterBornConrtoller> {
public:
    static constexpr int kSlotCount = 5;
    static constexpr int kBatchEvery = 5;
    static constexpr int kMinBatch = 3;
    static constexpr int kMaxBatch = 5;
    // The drift of a floating drop, in world units of the original scene (a hundred canvas
    // units each), and the time of one leg.
    static constexpr float kFloatRange = 0.2f;
    static constexpr float kCanvasUnitsPerWorldUnit = 100.0f;
    static constexpr float kFloatSeconds = 2.0f;

    std::shared_ptr<const engine::ObjectTemplate> WaterItemPrefab;
    std::shared_ptr<engine::Transform> BornRoot;
    std::shared_ptr<engine::Transform> BornPos;

    // Makes `count` drops (at most one per slot) and records them as waiting.
    void CreateWaterItem(int count);
    // The world position of the slot for the index-th drop (1-based) of a CreateWaterItem call.
    engine::Vector3 GetBornRandomPos(int index);

    const std::vector<bool>& BornPosFlags() const { return _BornPosFlag; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    void OnLocalWatering(int count);
    engine::Transform* Slot(int number) const;

    std::vector<bool> _BornPosFlag;
};
