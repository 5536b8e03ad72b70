// Rectangular clipping: the graphics below a RectMask2D (or a Mask) are drawn and hit only
// inside its rectangle's screen bounds. A Mask also decides whether its own graphic shows.
// Main thread only.
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

class RectMask2D : public Behaviour {};

class Mask : public RectMask2D {
public:
    bool showMaskGraphic = true;
};

}  // namespace engine
