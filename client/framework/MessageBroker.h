// The application's message bus: typed messages published to whoever listens for their
// type. One stream per message type and per Application. Main thread only.
#pragma once

#include "client/framework/ApplicationState.h"
#include "engine/reactive/Subject.h"

class MessageBroker {
public:
    template <class T>
    static void Publish(const T& message) {
        ApplicationState<engine::Subject<T>>().OnNext(message);
    }

    template <class T>
    static engine::Observable<T> Receive() {
        return ApplicationState<engine::Subject<T>>().AsObservable();
    }
};
