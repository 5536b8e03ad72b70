// The points of the frame where layers above core hook in, in frame order: platform events
// (first), animation (after the task continuations of the update step), rendering (after
// the end of frame). See docs/frame.md for the whole frame.
#pragma once

namespace engine {

enum class FramePhase {
    PlatformEvents,
    Animation,
    Render,
};

}  // namespace engine
