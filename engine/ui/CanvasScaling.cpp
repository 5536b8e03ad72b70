/*
 * Derives the scale from the two ratios of screen to reference size, then divides the screen by
 * it.
 */
#include "engine/ui/CanvasScaling.h"

#include <algorithm>
#include <cmath>

namespace engine {

CanvasScaling ComputeCanvasScaling(Vec2 screen, Vec2 reference, ScreenMatchMode mode, float match) {
    CanvasScaling result;
    // An empty size keeps the scale at 1, avoiding a division by zero or its logarithm.
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) {
        result.canvasSize = screen;
        return result;
    }
    float byWidth = screen.x / reference.x;
    float byHeight = screen.y / reference.y;
    switch (mode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            float weight = std::clamp(match, 0.0f, 1.0f);
            // Ratios of 2 and 0.5 with weight 0.5 have logs 1 and -1, which blend to 0, so the
            // scale is 1; a plain average would give 1.25.
            float logScale = std::log2(byWidth) * (1 - weight) + std::log2(byHeight) * weight;
            result.scaleFactor = std::exp2(logScale);
            break;
        }
        case ScreenMatchMode::Expand:
            result.scaleFactor = std::min(byWidth, byHeight);
            break;
        case ScreenMatchMode::Shrink:
            result.scaleFactor = std::max(byWidth, byHeight);
            break;
    }
    result.canvasSize = Vec2{screen.x / result.scaleFactor, screen.y / result.scaleFactor};
    return result;
}

}  // namespace engine
