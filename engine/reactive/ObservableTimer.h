// Streams that emit on time, for countdowns and periodic refreshes: an interval that emits
// 0, 1, 2, ... every N seconds, and a timer that emits 0 once after a delay (then, with a
// period, 1, 2, ... every period). Each runs on a clock of the caller's choice: scaled game
// time (stops while the time scale is 0), unscaled frame time, or real time. Values arrive on
// the main thread in the frame's continuation phase, at most one a frame (a frame that spans
// several periods delivers one, and the rhythm goes on from its due time). The timer stops
// when its subscription ends; AddTo(component) ends it with the component. Needs a running
// Application when subscribed.
#pragma once

#include "engine/async/TimeKind.h"
#include "engine/reactive/Observable.h"

namespace engine {

class ObservableTimer {
public:
    // Throws std::invalid_argument for a period that is not a positive finite number.
    static Observable<long long> Interval(double periodSeconds, TimeKind kind = TimeKind::Scaled);
    // `periodSeconds` 0 emits once. Throws std::invalid_argument for a negative or non-finite
    // delay or period.
    static Observable<long long> Timer(double dueSeconds, double periodSeconds = 0, TimeKind kind = TimeKind::Scaled);
};

}  // namespace engine
