// Easing curves for tweens: each maps normalised time 0..1 to progress, with 0 -> 0 and
// 1 -> 1. Pure functions, safe on any thread.
#pragma once

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InBack, OutBack };

// What a tween uses unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// How far the back easings pull before or past the end (about 10% of the distance).
inline constexpr float kDefaultOvershoot = 1.70158f;

float EaseValue(Ease ease, float t, float overshoot = kDefaultOvershoot);

}  // namespace engine
