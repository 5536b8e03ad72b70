// Scenes by name: registered builder functions or providers (the asset layer loads scenes
// from data files through a provider), single and additive loads, asynchronous loads with
// activation held back, objects kept across loads, and finding components in the loaded
// scenes. Main thread only; an asynchronous load prepares its scene on a worker thread.
#pragma once

#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/MulticastCallback.h"
#include "engine/core/Scene.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class LifecycleRunner;

enum class LoadSceneMode { Single, Additive };

class SceneLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How to make a scene. `prepare` (optional) does the slow part off the main thread during an
// asynchronous load (on the main thread for LoadScene) and reports its progress from 0 to 1;
// `build` creates the objects on the main thread when the scene activates.
struct SceneRecipe {
    std::function<void(const std::function<void(float)>& reportProgress)> prepare;
    std::function<void(Scene&)> build;
};

using SceneProvider = std::function<std::optional<SceneRecipe>(const std::string& name)>;

// An asynchronous scene load. Progress runs from 0 to 0.9 while the scene prepares and
// stays at 0.9 while activation is held back; once allowed, the scene activates at the end
// of a frame and progress becomes 1. An operation held back does not hold back others.
class SceneLoadOperation {
public:
    const std::string& SceneName() const { return m_Name; }
    float Progress() const { return m_Progress.load(); }
    bool IsDone() const { return m_Done; }
    bool AllowSceneActivation() const { return m_AllowActivation; }
    void SetAllowSceneActivation(bool allow) { m_AllowActivation = allow; }
    // Completes when the scene has activated; fails if preparing or building failed.
    Task<> Completion() const { return m_Completion.GetTask(); }

    SceneLoadOperation(std::string name, LoadSceneMode mode, SceneRecipe recipe)
        : m_Name(std::move(name)), m_Mode(mode), m_Recipe(std::move(recipe)) {}
    ~SceneLoadOperation();

private:
    friend class SceneManager;

    std::string m_Name;
    LoadSceneMode m_Mode;
    SceneRecipe m_Recipe;
    std::atomic<float> m_Progress{0.0f};
    std::atomic<bool> m_Prepared{false};
    std::exception_ptr m_PrepareError;  // written by the worker before m_Prepared
    bool m_AllowActivation = true;
    bool m_Done = false;
    std::thread m_Worker;
    TaskCompletionSource<> m_Completion;
};

class SceneManager {
public:
    explicit SceneManager(LifecycleRunner& lifecycle);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void RegisterScene(std::string name, std::function<void(Scene&)> build);
    void RegisterScene(std::string name, SceneRecipe recipe);
    // Asked, in the order added, for names that are not registered.
    void AddSceneProvider(SceneProvider provider);
    bool HasScene(const std::string& name) const;

    // Inside a frame the load happens at the end of the frame; outside a frame, at once.
    // Single replaces every loaded scene (objects kept across loads stay). Throws
    // SceneLoadError for an unknown name. A load is all or nothing: a scene whose build fails
    // is removed, the scenes loaded before stay as they were, no load is reported, and the
    // failure is thrown (outside a frame) or logged and fails the operation.
    void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name,
                                                       LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads one loaded scene (the first of that name; an additive scene on its own), at
    // the end of the frame inside one, at once outside. The active scene passes to the first
    // scene still loaded. Throws SceneLoadError when no loaded scene has the name.
    void UnloadScene(const std::string& name);
    // Asynchronous loads whose preparation is still running on its worker thread (a held
    // back load that has prepared does not count). Main thread.
    std::size_t PreparingLoads() const;
    // Creates an empty loaded scene.
    Scene& CreateScene(const std::string& name);

    // The scene new objects go to; an empty "Untitled" scene is made when none is loaded.
    Scene& ActiveScene();
    void SetActiveScene(Scene& scene);
    // The loaded scenes in load order, without the scene of objects kept across loads.
    std::vector<Scene*> LoadedScenes() const;
    Scene* GetSceneByName(const std::string& name) const;
    // Moves a root object (or the root of the given object) into the scene that survives loads.
    void DontDestroyOnLoad(GameObject& object);
    Scene* DontDestroyOnLoadScene() const { return m_Kept.get(); }

    // Raised after a scene has been built, and after a scene's objects have been destroyed.
    MulticastCallback<Scene*, LoadSceneMode> sceneLoaded;
    MulticastCallback<Scene*> sceneUnloaded;

    // The first (or every) component of type T in the loaded scenes, including the objects
    // kept across loads; inactive objects and disabled behaviours only when asked.
    template <class T>
    T* FindFirstObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        VisitObjects([&](GameObject& object) {
            if (!includeInactive && !object.ActiveInHierarchy()) return false;
            for (auto* candidate : object.GetComponents<T>()) {
                if (includeInactive || IsActive(candidate)) {
                    found = candidate;
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        VisitObjects([&](GameObject& object) {
            if (!includeInactive && !object.ActiveInHierarchy()) return false;
            for (auto* candidate : object.GetComponents<T>()) {
                if (includeInactive || IsActive(candidate)) found.push_back(candidate);
            }
            return false;
        });
        return found;
    }

    // The end-of-frame step: progress of asynchronous loads and their activation, then loads
    // asked for during the frame.
    void RunSceneLoads();
    // Unloads every scene, the kept one included (the application's end).
    void UnloadAll();

private:
    std::optional<SceneRecipe> FindRecipe(const std::string& name) const;
    void Activate(SceneLoadOperation& operation);
    void EndScene(Scene& scene);
    // Removes a scene whose build failed.
    void DiscardScene(Scene& scene);
    void StartPreparing(const std::shared_ptr<SceneLoadOperation>& operation);
    // Visits objects depth-first until `visit` returns true.
    void VisitObjects(const std::function<bool(GameObject&)>& visit) const;
    static bool IsActive(const Component* component);

    LifecycleRunner& m_Lifecycle;
    std::vector<std::pair<std::string, SceneRecipe>> m_Registered;
    std::vector<SceneProvider> m_Providers;
    std::vector<std::unique_ptr<Scene>> m_Scenes;
    std::unique_ptr<Scene> m_Kept;
    Scene* m_Active = nullptr;
    int m_NextHandle = 1;
    std::vector<std::shared_ptr<SceneLoadOperation>> m_Operations;
    std::vector<std::string> m_PendingUnloads;
};

}  // namespace engine
