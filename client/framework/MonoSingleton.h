// The base of managers that live as a component in the scene graph: Instance() adopts the
// first active T found in the loaded scenes, or creates an object "(singleton) <T>" that
// carries one, and keeps it across scene loads. Once a T component has been destroyed (also
// one placed in a scene and destroyed before any Instance() call) the Application counts as
// quitting for T: Instance() gives null and creates nothing again. Instance() reached again
// while T is being created or adopted (from T's Awake, or a page that T adopts) gives the T
// being created. State is per Application. Main thread only.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Services.h"

template <class T>
class MonoSingleton : public engine::Behaviour {
public:
    static T* Instance() {
        auto* app = engine::Application::Current();
        if (app == nullptr) return nullptr;
        State& state = StateOf(*app);
        if (state.applicationIsQuitting) return nullptr;
        // Recursive: the same thread comes back here from T's Awake or a page that T adopts.
        std::lock_guard guard(state._lock);
        if (!state._instance) {
            auto& scenes = app->Scenes();
            if (T* found = scenes.template FindFirstObjectOfType<T>()) {
                state._instance = found->template SharedFromThis<T>();
                scenes.DontDestroyOnLoad(found->GetGameObject());
            } else {
                // Built inactive, so that T's Awake runs only once T is the instance that a
                // call from inside it must find.
                auto object = engine::GameObject::Create("(singleton) " + engine::TypeName(typeid(T)));
                object->SetActive(false);
                state._instance = object->template AddComponent<T>();
                scenes.DontDestroyOnLoad(*object);
                object->SetActive(true);
            }
        }
        return state._instance.get();
    }

protected:
    // Runs for every T component that is destroyed, adopted or not.
    void OnDestroy() override {
        if (auto* app = engine::Application::Current()) StateOf(*app).applicationIsQuitting = true;
        OnSingletonDestory();
    }

    virtual void OnSingletonDestory() {}

private:
    struct State {
        std::shared_ptr<T> _instance;
        std::recursive_mutex _lock;
        bool applicationIsQuitting = false;
    };

    static State& StateOf(engine::Application& app) {
        if (State* existing = app.Services().template Find<State>()) return *existing;
        auto created = std::make_shared<State>();
        app.Services().template Provide<State>(created);
        return *created;
    }
};
