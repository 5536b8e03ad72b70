// The state behind the game's static classes (LocalStorage, ServerManager, the singletons):
// one object per type and per Application, created on first use and kept in the
// Application's service registry, so each test's Application starts from nothing and no
// global is built at static-initialisation time. Main thread only.
#pragma once

#include <memory>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Services.h"

template <class T>
T& ApplicationState() {
    auto* app = engine::Application::Current();
    if (app == nullptr) {
        throw std::logic_error("the game's state needs a running engine::Application");
    }
    if (T* existing = app->Services().template Find<T>()) return *existing;
    auto created = std::make_shared<T>();
    T& state = *created;
    app->Services().template Provide<T>(std::move(created));
    return state;
}
