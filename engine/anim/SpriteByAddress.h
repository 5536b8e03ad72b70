// The sprite resolver that skeletons, particle effects and clip players use when none is
// given: a picture name is an asset address under the addressable root, read at once when
// no earlier load has it and made a sprite through the component registry (once per
// address). A name with no picture is logged as an error and shows nothing. Main thread only.
#pragma once

#include "engine/anim/GraphicWriter.h"

namespace engine {

// Stateless: it looks up the current application on each call.
const SpriteResolver& SpriteByAddress();

}  // namespace engine
