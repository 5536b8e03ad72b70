// A stream of values that can be subscribed to, with the operators the game uses: delay of
// values or of the subscription by frames, throttle-first on real time, filter, map and skip. Operators make new
// streams; each subscription to them runs its own copy of the operator's state. Delayed and throttled streams need a
// running Application and deliver on the main thread.
#pragma once

#include "engine/async/FrameScheduler.h"
#include "engine/core/Time.h"
#include "engine/reactive/Subscription.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

template <class T>
class Observable {
public:
    using Observer = std::function<void(const T&)>;
    using SubscribeFunction = std::function<Subscription(Observer)>;

    explicit Observable(SubscribeFunction subscribe) : m_Subscribe(std::move(subscribe)) {}

    Subscription Subscribe(Observer observer) const { return m_Subscribe(std::move(observer)); }

    // Each value arrives `frames` frames after it was sent (in that frame's continuation
    // phase); values still on their way when the subscription ends are dropped.
    Observable DelayFrame(int frames) const {
        auto source = m_Subscribe;
        return Observable([source, frames](Observer observer) {
            struct Pending {
                bool live = true;
                std::vector<TimerHandle> timers;
            };
            auto pending = std::make_shared<Pending>();
            auto shared = std::make_shared<Observer>(std::move(observer));
            Subscription upstream = source([pending, shared, frames](const T& value) {
                if (!pending->live) return;
                std::erase_if(pending->timers, [](const TimerHandle& timer) { return !timer.IsActive(); });
                auto& scheduler = FrameScheduler::Require("DelayFrame");
                pending->timers.push_back(scheduler.ScheduleAfterFrames(frames, [pending, shared, value] {
                    if (pending->live) (*shared)(value);
                }));
            });
            auto held = std::make_shared<Subscription>(std::move(upstream));
            return Subscription([pending, held] {
                pending->live = false;
                for (auto& timer : pending->timers) timer.Cancel();
                pending->timers.clear();
                held->Dispose();
            });
        });
    }

    // Subscribes to the source `frames` frames from now (in that frame's continuation phase)
    // instead of at once: for a reactive value, the subscriber then gets the value current at
    // that moment, and each later change as it happens. Ending the subscription before then
    // means it never starts.
    Observable DelayFrameSubscription(int frames) const {
        auto source = m_Subscribe;
        return Observable([source, frames](Observer observer) {
            struct Delayed {
                bool live = true;
                TimerHandle timer;
                Subscription upstream;
            };
            auto delayed = std::make_shared<Delayed>();
            auto& scheduler = FrameScheduler::Require("DelayFrameSubscription");
            delayed->timer = scheduler.ScheduleAfterFrames(frames, [delayed, source, observer = std::move(observer)] {
                if (delayed->live) delayed->upstream = source(observer);
            });
            return Subscription([delayed] {
                delayed->live = false;
                delayed->timer.Cancel();
                delayed->upstream.Dispose();
            });
        });
    }

    // Lets the first value through, then drops values until `seconds` of real time have
    // passed since the last one let through.
    Observable ThrottleFirst(double seconds) const {
        auto source = m_Subscribe;
        return Observable([source, seconds](Observer observer) {
            struct Window {
                bool open = true;
                double openedAt = 0.0;
            };
            auto window = std::make_shared<Window>();
            return source([window, seconds, observer = std::move(observer)](const T& value) {
                double now = Time::RealtimeSinceStartup();
                if (!window->open && now - window->openedAt < seconds) return;
                window->open = false;
                window->openedAt = now;
                observer(value);
            });
        });
    }

    Observable Where(std::function<bool(const T&)> predicate) const {
        auto source = m_Subscribe;
        return Observable([source, predicate](Observer observer) {
            return source([predicate, observer = std::move(observer)](const T& value) {
                if (predicate(value)) observer(value);
            });
        });
    }

    template <class F, class R = std::decay_t<std::invoke_result_t<F, const T&>>>
    Observable<R> Select(F selector) const {
        auto source = m_Subscribe;
        return Observable<R>([source, selector](std::function<void(const R&)> observer) {
            return source([selector, observer = std::move(observer)](const T& value) { observer(selector(value)); });
        });
    }

    Observable Skip(int count) const {
        auto source = m_Subscribe;
        return Observable([source, count](Observer observer) {
            auto left = std::make_shared<int>(count);
            return source([left, observer = std::move(observer)](const T& value) {
                if (*left > 0) {
                    --*left;
                    return;
                }
                observer(value);
            });
        });
    }

private:
    SubscribeFunction m_Subscribe;
};

}  // namespace engine
