// A stream that code sends values into. Subscribers hear each value sent after they joined,
// on the sending thread. OnCompleted() ends every subscription for good. Thread-safe.
#pragma once

#include "engine/reactive/Observable.h"
#include "engine/reactive/ObserverList.h"

#include <memory>

namespace engine {

template <class T>
class Subject {
public:
    Subject() : m_Observers(std::make_shared<detail::ObserverList<T>>()) {}
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;
    ~Subject() { m_Observers->Complete(); }

    void OnNext(const T& value) const { m_Observers->Notify(value); }
    void OnCompleted() { m_Observers->Complete(); }

    Subscription Subscribe(std::function<void(const T&)> observer) const {
        return m_Observers->Add(std::move(observer));
    }
    Observable<T> AsObservable() const {
        std::weak_ptr<detail::ObserverList<T>> weak = m_Observers;
        return Observable<T>([weak](std::function<void(const T&)> observer) -> Subscription {
            auto observers = weak.lock();
            return observers ? observers->Add(std::move(observer)) : Subscription();
        });
    }
    bool HasObservers() const { return m_Observers->Count() > 0; }

private:
    std::shared_ptr<detail::ObserverList<T>> m_Observers;
};

}  // namespace engine
