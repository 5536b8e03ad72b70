/*
 * Builds the keys that rank world sprites against each other, and the serials that settle ties
 * between equal layers and orders. DrawKeyOf looks up the renderer's group through DrawingGroupOf
 * and fills the key from both. TopDrawKeyOf ranks a whole object, turning to the recursive
 * TopmostBelow when the object has no drawing renderer of its own.
 */
#include "engine/render/WorldDrawOrder.h"

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Services.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

struct WorldEnableCounter {
    long long next = 0;
};

// A renderer whose picture is not there yet still holds its place.
bool Draws(const SpriteRenderer& renderer) {
    return renderer.IsActiveAndEnabled();
}

// Keeps the greatest key over the object and its subtree. `key` is compared only once `found` is
// true, so the first candidate replaces whatever the caller left there. An inactive or destroyed
// object cuts off its whole branch.
void TopmostBelow(const GameObject& object, bool& found, WorldDrawKey& key) {
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    object.ForEachComponent<SpriteRenderer>([&](const SpriteRenderer& renderer) {
        if (!Draws(renderer)) return;
        WorldDrawKey candidate = DrawKeyOf(renderer);
        if (!found || key < candidate) key = candidate;
        found = true;
    });
    for (const auto& child : object.Children()) TopmostBelow(*child, found, key);
}

}  // namespace

long long NextWorldEnableSerial() {
    Application& app = Application::Require("world renderers");
    auto* counter = app.Services().Find<WorldEnableCounter>();
    if (!counter) {
        app.Services().Provide(std::make_shared<WorldEnableCounter>());
        counter = app.Services().Find<WorldEnableCounter>();
    }
    // Incremented before it is returned, so serials start at 1 and a later call outranks an
    // earlier one.
    return ++counter->next;
}

SortingGroup* DrawingGroupOf(const GameObject& object) {
    SortingGroup* found = nullptr;
    for (const GameObject* at = &object; at && !found; at = at->Parent()) {
        at->ForEachComponent<SortingGroup>([&](SortingGroup& group) {
            if (!found && group.IsActiveAndEnabled()) found = &group;
        });
    }
    return found;
}

WorldDrawKey DrawKeyOf(const SpriteRenderer& renderer) {
    const SortingLayers& layers = SortingLayers::Current();
    WorldDrawKey key;
    int layer = layers.IndexOf(renderer.sortingLayerName);
    if (SortingGroup* group = DrawingGroupOf(renderer.GetGameObject())) {
        key.layer = layers.IndexOf(group->sortingLayerName);
        key.order = group->sortingOrder;
        key.serial = group->EnableSerial();
        // Inner values matter only when the outer three tie. A group at layer 1, order 5, serial 7
        // with a renderer at 0, 2, 9 gives {1, 5, 7, 0, 2, 9}, still below an ungrouped renderer
        // at layer 1, order 6.
        key.innerLayer = layer;
        key.innerOrder = renderer.sortingOrder;
        key.innerSerial = renderer.EnableSerial();
    } else {
        key.layer = layer;
        key.order = renderer.sortingOrder;
        key.serial = renderer.EnableSerial();
    }
    return key;
}

bool TopDrawKeyOf(const GameObject& object, WorldDrawKey& key) {
    for (const auto& component : object.Components()) {
        auto* renderer = dynamic_cast<const SpriteRenderer*>(component.get());
        if (renderer && !renderer->IsDestroyed() && Draws(*renderer)) {
            key = DrawKeyOf(*renderer);
            return true;
        }
    }
    if (SortingGroup* group = DrawingGroupOf(object)) {
        // Everything of a group draws at the group's place, so the group ranks the area; its
        // inner values rank areas within one group by the topmost part below each.
        const SortingLayers& layers = SortingLayers::Current();
        key = WorldDrawKey{layers.IndexOf(group->sortingLayerName), group->sortingOrder, group->EnableSerial()};
        bool found = false;
        WorldDrawKey below;
        TopmostBelow(object, found, below);
        // The topmost part may belong to a nested group with its own serial; its inner values rank
        // within that group, so here they stay 0.
        if (found && below.serial == key.serial) {
            key.innerLayer = below.innerLayer;
            key.innerOrder = below.innerOrder;
            key.innerSerial = below.innerSerial;
        }
        return true;
    }
    bool found = false;
    TopmostBelow(object, found, key);
    return found;
}

}  // namespace engine
