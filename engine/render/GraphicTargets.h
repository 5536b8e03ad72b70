// The small setter interfaces through which tweens and clips drive whatever draws an object
// (a UI graphic's colour, an image's fill amount, a sprite renderer's colour, a picture by
// name), so that the tween layer need not know those components. The UI's graphics and
// images and the world's sprite renderers implement them; a component that implements one
// is found on its object by dynamic_cast. Main thread only.
#pragma once

#include <string>

#include "engine/render/Geometry.h"

namespace engine {

class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(const Color& color) = 0;
};

class FillAmountTarget {
public:
    virtual ~FillAmountTarget() = default;
    virtual float GetFillAmount() const = 0;
    virtual void SetFillAmount(float amount) = 0;
};

// Shows a picture by its name (an asset address); an empty name shows none.
class SpriteTarget {
public:
    virtual ~SpriteTarget() = default;
    virtual void SetSpriteByName(const std::string& name) = 0;
};

}  // namespace engine
