/*
 * Pushes one animated value into every matching component on a single object, reading the colour
 * back first so that a partial edit keeps the rest, and looking a picture up once for all that
 * share it.
 */
#include "engine/anim/GraphicWriter.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/GraphicTargets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace engine {

// Animations write every frame: the targets are walked in place, with no list to allocate.
void WriteColor(GameObject& object, const std::function<void(Color&)>& edit) {
    object.ForEachComponent<ColorTarget>([&](ColorTarget& target) {
        Color c = target.GetColor();
        // Starting from the target's current colour lets an edit of alpha alone keep each target's
        // own red, green and blue.
        edit(c);
        target.SetColor(c);
    });
}

void WriteFillAmount(GameObject& object, float amount) {
    object.ForEachComponent<FillAmountTarget>([&](FillAmountTarget& target) { target.SetFillAmount(amount); });
}

void WriteSprite(GameObject& object, const std::string& name, const SpriteResolver& resolver) {
    for (auto* target : object.GetComponents<SpriteTarget>()) target->SetSpriteByName(name);
    if (!resolver) return;
    auto images = object.GetComponents<Image>();
    auto renderers = object.GetComponents<SpriteRenderer>();
    // Leaving here spares the resolver a lookup whose result nothing would show.
    if (images.empty() && renderers.empty()) return;
    std::shared_ptr<Sprite> sprite = name.empty() ? nullptr : resolver(name);
    for (auto* image : images) image->sprite = sprite;
    for (auto* renderer : renderers) renderer->sprite = sprite;
}

}  // namespace engine
