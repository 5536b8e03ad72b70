// Which clock a wait measures: scaled game time (stops at time scale 0), unscaled frame
// time, or real time read from the clock at the moment of the check.
#pragma once

namespace engine {

enum class TimeKind { Scaled, Unscaled, Realtime };

}  // namespace engine
