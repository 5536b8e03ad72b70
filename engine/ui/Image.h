// A picture on a canvas: a sprite drawn simple (stretched, optionally keeping its aspect),
// nine-sliced, or filled horizontally, vertically or radially by a fill amount; no sprite
// draws a flat colour. Main thread only.
#pragma once

#include <algorithm>
#include <memory>

#include "engine/render/GraphicTargets.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic, public FillAmountTarget {
public:
    enum class Type { Simple, Sliced, Filled };

    std::shared_ptr<Sprite> sprite;
    // Shown instead of `sprite` when set.
    std::shared_ptr<Sprite> overrideSprite;
    Type type = Type::Simple;
    // Nine-slice border on every side, in sprite pixels, for a sliced picture whose sprite
    // carries none (a pill or a rounded panel, whose corners must not stretch).
    float spriteBorder = 0;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;

    float GetFillAmount() const override { return fillAmount; }
    void SetFillAmount(float amount) override { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

    const std::shared_ptr<Sprite>& ActiveSprite() const { return overrideSprite ? overrideSprite : sprite; }
    // Sprite pixels per canvas unit.
    float PixelsPerUnit() const;
    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    void OnPopulateMesh(UIMesh& mesh, const RectF& rect) override;
    const Texture* MainTexture() const override;
    float PreferredWidth() override;
    float PreferredHeight() override;
};

}  // namespace engine
