// The base of plain (non-scene) singletons: one T per Application, made with T's
// parameterless constructor on first use and kept in the Application's service registry
// until the Application ends. Creation runs under a lock private to T; a constructor that
// throws leaves no instance behind. Main thread in practice; Instance() itself is locked.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/core/Application.h"
#include "engine/core/Services.h"

template <class T>
class CSharpSingleton {
public:
    static T* Instance() {
        std::lock_guard guard(Lock());
        auto& services = engine::Application::Require(S_name().c_str()).Services();
        if (T* existing = services.template Find<T>()) return existing;
        // Not make_shared: T may keep its constructor private and befriend this base.
        std::shared_ptr<T> created(new T());
        services.template Provide<T>(created);
        return created.get();
    }

    // The name of T's creation lock: "Singleton" and T's full name.
    static std::string S_name() { return "Singleton" + engine::TypeName(typeid(T)); }

protected:
    CSharpSingleton() = default;

private:
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
};
