/*
 * Maps time to progress with one polynomial per curve; only the back curves use the overshoot.
 */
#include "engine/tween/Ease.h"

namespace engine {

float EaseValue(Ease ease, float t, float overshoot) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InBack:
            return t * t * ((overshoot + 1) * t - overshoot);
        case Ease::OutBack: {
            // Shifted so that u runs from -1 to 0: t = 0 gives -1 + 1 = 0.
            const float u = t - 1;
            return u * u * ((overshoot + 1) * u + overshoot) + 1;
        }
    }
    return t;
}

}  // namespace engine
