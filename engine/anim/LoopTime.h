// Where a time of play falls on a clip's keys and loops. Frame times add up in doubles, so
// a key or loop end that falls on a frame can be missed by a hair (120 steps of 1/60 s make
// 1.9999999999999978 s); anything that close counts as reached on that frame, so that a
// clip and a tween started together stay in step.
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

inline constexpr double kFrameTimeTolerance = 1e-5;

// Whole loops of `length` seconds completed at `time`; `length` must be positive.
inline double LoopsCompleted(double time, double length) {
    return std::floor((time + kFrameTimeTolerance) / length);
}

// The time within the loop playing at `time`: 0 on the frame that ends a loop.
inline double TimeInLoop(double time, double length) {
    return std::max(0.0, time - LoopsCompleted(time, length) * length);
}

}  // namespace engine
