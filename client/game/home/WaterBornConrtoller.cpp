/*
 * Places water drops in named slots, sets each floating, and keeps the stored number of waiting
 * drops in step. Awake restores the stored number, then listens to the local watering counter,
 * which starts later batches. Both ways go through CreateWaterItem, and the stored count, still
 * unchanged while the drops are made, tells GetBornRandomPos which of the two it is serving.
 */
#include "client/game/home/WaterBornConrtoller.h"

#include <string>

#include "client/game/LocalStorage.h"
#include "client/game/home/UniformDraw.h"
#include "client/game/home/WaterItem.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/Tween.h"

void WaterBornConrtoller::Awake() {
    // The flags must exist before the restore on the next line, because GetBornRandomPos searches
    // them for free slots.
    _BornPosFlag.assign(kSlotCount, false);
    CreateWaterItem(LocalStorage::ScbLocalWaterItemCount().Value());
    std::weak_ptr<WaterBornConrtoller> weak = SharedFromThis<WaterBornConrtoller>();
    LocalStorage::ScbLocalWatering()
        .Subscribe([weak](const int& count) {
            if (auto self = weak.lock(); self && !self->IsDestroyed()) self->OnLocalWatering(count);
        })
        .AddTo(*this);
}

void WaterBornConrtoller::OnLocalWatering(int count) {
    auto& watering = LocalStorage::ScbLocalWatering();
    // A counter of 5 with no drop waiting passes: the counter goes back to 0 and 3 to 5 drops
    // appear. Should that write notify this handler again, the 0 fails the `count > 0` test and no
    // second batch follows.
    if (count > 0 && count % kBatchEvery == 0 && LocalStorage::ScbLocalWaterItemCount().Value() == 0) {
        watering.SetValue(0);
        CreateWaterItem(UniformDraw::Int(kMinBatch, kMaxBatch));
    }
    // With drops still waiting the counter starts over after the sixth watering.
    if (count > kBatchEvery) watering.SetValue(0);
}

void WaterBornConrtoller::CreateWaterItem(int count) {
    if (count <= 0) return;
    if (count > kSlotCount) {
        // A stored count can only be this large if the store was altered; one drop per slot.
        engine::Debug::LogWarning("water drops: " + std::to_string(count) + " waiting, " + std::to_string(kSlotCount) +
                                  " slots; keeping " + std::to_string(kSlotCount));
        count = kSlotCount;
    }
    // Leaving here keeps the stored count as it was, so waiting drops are not forgotten.
    if (!WaterItemPrefab || !BornRoot || !BornPos) {
        engine::Debug::LogWarning("the water-drop spawner lacks its template, BornRoot or BornPos");
        return;
    }
    for (int index = 1; index <= count; ++index) {
        auto drop = engine::Instantiate(*WaterItemPrefab, &BornRoot->GetGameObject());
        if (auto* item = drop->GetComponent<WaterItem>()) {
            item->InitData(UniformDraw::Int(WaterItem::kMinWater, WaterItem::kMaxWater));
        } else {
            engine::Debug::LogWarning("the water-drop template has no WaterItem");
        }
        auto& transform = drop->GetTransform();
        transform.SetLocalScale(engine::Vector3::One());
        // The world position has to be set before the drift is worked out, since the tween's
        // target is built from the resulting local y. A draw of 0.2 gives 20 canvas units: the
        // drop moves between its slot and 20 above it, two seconds each way, until its tweens are
        // killed.
        transform.SetPosition(GetBornRandomPos(index));
        transform.SetLocalEulerAngles({0, 0, 0});
        // The drift is a local move so that it reads the same on every screen size.
        const float drift = UniformDraw::Float(-kFloatRange, kFloatRange) * kCanvasUnitsPerWorldUnit;
        engine::DoLocalMoveAxis(transform, engine::Axis::Y, transform.LocalPosition().y + drift, kFloatSeconds)
            ->SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    // Stored only after the loop: a fresh batch is recognised by a count of 0, and writing it
    // earlier would send the new drops to random slots.
    LocalStorage::ScbLocalWaterItemCount().SetValue(count);
}

engine::Vector3 WaterBornConrtoller::GetBornRandomPos(int index) {
    int number = index;
    if (LocalStorage::ScbLocalWaterItemCount().Value() != 0) {
        // Restored drops take random free slots; a fresh batch fills them in order.
        std::vector<int> free;
        for (int slot = 0; slot < static_cast<int>(_BornPosFlag.size()); ++slot) {
            if (!_BornPosFlag[slot]) free.push_back(slot);
        }
        if (!free.empty()) {
            // Flags count from 0 and slot names from 1. With slots 1, 3 and 4 free, a draw of 1
            // picks slot 3, which is the child "4".
            const int slot = free[UniformDraw::Int(0, static_cast<int>(free.size()) - 1)];
            _BornPosFlag[slot] = true;
            number = slot + 1;
        }
    }
    if (auto* slot = Slot(number)) return slot->Position();
    engine::Debug::LogWarning("BornPos has no slot \"" + std::to_string(number) + "\"");
    return BornPos ? BornPos->Position() : engine::Vector3{};
}

engine::Transform* WaterBornConrtoller::Slot(int number) const {
    if (!BornPos) return nullptr;
    auto* child = BornPos->GetGameObject().Find(std::to_string(number));
    return child ? &child->GetTransform() : nullptr;
}

void WaterBornConrtoller::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<WaterBornConrtoller>("WaterBornConrtoller")
        .Field("WaterItemPrefab", &WaterBornConrtoller::WaterItemPrefab)
        .Field("BornRoot", &WaterBornConrtoller::BornRoot)
        .Field("BornPos", &WaterBornConrtoller::BornPos);
}
