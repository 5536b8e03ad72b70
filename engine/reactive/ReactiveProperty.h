// A value that tells its subscribers when it changes. A subscriber receives the current value
// at once, then each change, on the assigning thread. An assignment equal to the current
// value does nothing (exact equality; for floating point, NaN equals NaN, as a repeated
// "unknown" is no change). On a change, SetValueCore() stores the value before anyone is
// told: a persisted property overrides it to write and flush first. Thread-safe; the
// property must outlive its own assignments, while subscriptions may outlive it. A subclass
// keeps assignment with `using ReactiveProperty<T>::operator=;`.
#pragma once

#include "engine/reactive/Observable.h"
#include "engine/reactive/ObserverList.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <type_traits>

namespace engine {

template <class T>
class ReactiveProperty {
public:
    ReactiveProperty() : ReactiveProperty(T{}) {}
    explicit ReactiveProperty(T initial) : m_State(std::make_shared<State>()) { m_State->value = std::move(initial); }
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;
    virtual ~ReactiveProperty() { m_State->observers->Complete(); }

    T Value() const {
        std::lock_guard lock(m_State->mutex);
        return m_State->value;
    }

    void SetValue(const T& value) {
        if (Same(Value(), value)) return;
        SetValueCore(value);
        m_State->observers->Notify(value);
    }
    ReactiveProperty& operator=(const T& value) {
        SetValue(value);
        return *this;
    }

    // Tells the subscribers the current value again, changed or not.
    void ForceNotify() { m_State->observers->Notify(Value()); }

    Subscription Subscribe(std::function<void(const T&)> observer) const {
        return SubscribeTo(m_State, std::move(observer));
    }

    Observable<T> AsObservable() const {
        std::weak_ptr<State> weak = m_State;
        return Observable<T>([weak](std::function<void(const T&)> observer) -> Subscription {
            auto state = weak.lock();
            return state ? SubscribeTo(state, std::move(observer)) : Subscription();
        });
    }

    std::size_t SubscriberCount() const { return m_State->observers->Count(); }

protected:
    // Stores a changed value; runs only on a change, before subscribers are told.
    virtual void SetValueCore(const T& value) {
        std::lock_guard lock(m_State->mutex);
        m_State->value = value;
    }

    // Sets the value without telling anyone or calling SetValueCore (loading a stored value).
    void SetValueSilently(const T& value) {
        std::lock_guard lock(m_State->mutex);
        m_State->value = value;
    }

private:
    struct State {
        std::mutex mutex;
        T value{};
        std::shared_ptr<detail::ObserverList<T>> observers = std::make_shared<detail::ObserverList<T>>();
    };

    static Subscription SubscribeTo(const std::shared_ptr<State>& state, std::function<void(const T&)> observer) {
        // The current value first, then the subscriber joins: a change the subscriber makes
        // while handling that first value is not sent back to it. (A change from another
        // thread between the two steps would be missed; properties are assigned on one.)
        T current;
        {
            std::lock_guard lock(state->mutex);
            current = state->value;
        }
        detail::ObserverList<T>::Deliver(observer, current);
        return state->observers->Add(std::move(observer));
    }

    static bool Same(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(a) && std::isnan(b)) return true;
        }
        return a == b;
    }

    std::shared_ptr<State> m_State;
};

}  // namespace engine
