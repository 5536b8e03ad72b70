#include "engine/reactive/ObservableTimer.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

struct TimerState {
    Observable<long long>::Observer observer;
    long long count = 0;
    bool live = true;
    TimerHandle timer;
};

void CheckSeconds(double seconds, const char* what) {
    if (!std::isfinite(seconds) || seconds < 0) {
        throw std::invalid_argument(std::string("ObservableTimer: the ") + what +
                                    " must be a finite number of seconds, not negative: " + std::to_string(seconds));
    }
}

}  // namespace

Observable<long long> ObservableTimer::Interval(double periodSeconds, TimeKind kind) {
    CheckSeconds(periodSeconds, "period");
    if (periodSeconds == 0) throw std::invalid_argument("ObservableTimer: an interval needs a period above 0 seconds");
    return Timer(periodSeconds, periodSeconds, kind);
}

Observable<long long> ObservableTimer::Timer(double dueSeconds, double periodSeconds, TimeKind kind) {
    CheckSeconds(dueSeconds, "delay");
    CheckSeconds(periodSeconds, "period");
    return Observable<long long>([dueSeconds, periodSeconds, kind](Observable<long long>::Observer observer) {
        auto& scheduler = FrameScheduler::Require("ObservableTimer");
        auto state = std::make_shared<TimerState>();
        state->observer = std::move(observer);
        // The scheduler's callback holds the state weakly: the subscription owns it, so a
        // dropped subscription frees it and no cycle runs through the timer.
        std::weak_ptr<TimerState> weak = state;
        state->timer = scheduler.ScheduleTimer(kind, dueSeconds, periodSeconds, [weak, periodSeconds] {
            auto state = weak.lock();
            if (!state || !state->live) return;
            if (periodSeconds == 0) state->live = false;
            // The observer may end its own subscription: the state is held for the call.
            auto observer = state->observer;
            observer(state->count++);
        });
        return Subscription([state] {
            state->live = false;
            state->timer.Cancel();
            state->observer = nullptr;
        });
    });
}

}  // namespace engine
