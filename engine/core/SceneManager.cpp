#include "engine/core/SceneManager.h"

#include "engine/async/MainThread.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/LifecycleRunner.h"
#include "engine/log/Debug.h"

#include <algorithm>

namespace engine {
SceneLoadOperation::~SceneLoadOperation() {
    if (m_Worker.joinable()) m_Worker.join();
}

SceneManager::SceneManager(LifecycleRunner& lifecycle) : m_Lifecycle(lifecycle) {}

SceneManager::~SceneManager() {
    UnloadAll();
}

void SceneManager::RegisterScene(std::string name, std::function<void(Scene&)> build) {
    RegisterScene(std::move(name), SceneRecipe{nullptr, std::move(build)});
}

void SceneManager::RegisterScene(std::string name, SceneRecipe recipe) {
    if (!recipe.build) throw std::invalid_argument("RegisterScene(\"" + name + "\"): the recipe has no build step");
    for (auto& [registered, existing] : m_Registered) {
        if (registered == name) {
            existing = std::move(recipe);
            return;
        }
    }
    m_Registered.emplace_back(std::move(name), std::move(recipe));
}

void SceneManager::AddSceneProvider(SceneProvider provider) {
    m_Providers.push_back(std::move(provider));
}

std::optional<SceneRecipe> SceneManager::FindRecipe(const std::string& name) const {
    for (auto& [registered, recipe] : m_Registered) {
        if (registered == name) return recipe;
    }
    for (auto& provider : m_Providers) {
        if (auto recipe = provider(name)) {
            if (!recipe->build) throw SceneLoadError("the scene \"" + name + "\" was provided without a build step");
            return recipe;
        }
    }
    return std::nullopt;
}

bool SceneManager::HasScene(const std::string& name) const {
    return FindRecipe(name).has_value();
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    ORCHARD_ASSERT_MAIN_THREAD("SceneManager::LoadScene");
    auto recipe = FindRecipe(name);
    if (!recipe) throw SceneLoadError("no scene named \"" + name + "\" is registered or provided");
    if (recipe->prepare) recipe->prepare([](float) {});
    auto operation = std::make_shared<SceneLoadOperation>(name, mode, std::move(*recipe));
    operation->m_Prepared = true;
    Application* app = Application::Current();
    if (app && app->IsInFrame()) {
        // Loaded at the end of the frame, so the code that asked finishes in the old scene.
        m_Operations.push_back(std::move(operation));
        return;
    }
    Activate(*operation);
    if (auto error = operation->Completion().Exception()) {
        throw SceneLoadError("building the scene \"" + name + "\" failed: " + DescribeException(error));
    }
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    ORCHARD_ASSERT_MAIN_THREAD("SceneManager::LoadSceneAsync");
    auto recipe = FindRecipe(name);
    if (!recipe) throw SceneLoadError("no scene named \"" + name + "\" is registered or provided");
    auto operation = std::make_shared<SceneLoadOperation>(name, mode, std::move(*recipe));
    m_Operations.push_back(operation);
    StartPreparing(operation);
    return operation;
}

std::size_t SceneManager::PreparingLoads() const {
    return static_cast<std::size_t>(std::count_if(m_Operations.begin(), m_Operations.end(),
                                                  [](const auto& operation) { return !operation->m_Prepared; }));
}

void SceneManager::StartPreparing(const std::shared_ptr<SceneLoadOperation>& operation) {
    if (!operation->m_Recipe.prepare) {
        operation->m_Prepared = true;
        return;
    }
    SceneLoadOperation* raw = operation.get();  // the operation joins the worker before it goes
    operation->m_Worker = std::thread([raw] {
        try {
            raw->m_Recipe.prepare([raw](float progress) { raw->m_Progress = 0.9f * std::clamp(progress, 0.0f, 1.0f); });
        } catch (...) {
            raw->m_PrepareError = std::current_exception();
        }
        raw->m_Prepared = true;
    });
}

void SceneManager::UnloadScene(const std::string& name) {
    ORCHARD_ASSERT_MAIN_THREAD("SceneManager::UnloadScene");
    if (!GetSceneByName(name)) throw SceneLoadError("no loaded scene is named \"" + name + "\"");
    Application* app = Application::Current();
    if (app && app->IsInFrame()) {
        // Ended at the end of the frame, like a load, so no object goes in the middle of it.
        m_PendingUnloads.push_back(name);
        return;
    }
    EndScene(*GetSceneByName(name));
}

void SceneManager::RunSceneLoads() {
    auto unloads = std::move(m_PendingUnloads);
    m_PendingUnloads.clear();
    for (const auto& name : unloads) {
        if (Scene* scene = GetSceneByName(name)) EndScene(*scene);
    }
    // Each operation activates once it is prepared and allowed, in the order started. One that
    // is held back does not hold back the others: a page that holds its load and then goes
    // (a reload of the start scene) must not stall the loads that come after it. Loads asked
    // for by an activation (a listener, an awaiting task) run in the same pass.
    for (int pass = 0; pass < 16; ++pass) {
        bool changed = false;
        auto operations = m_Operations;
        for (auto& operation : operations) {
            if (!operation->m_Prepared) continue;
            if (operation->m_Worker.joinable()) operation->m_Worker.join();
            if (operation->m_PrepareError) {
                std::erase(m_Operations, operation);
                operation->m_Done = true;
                Debug::LogError("loading the scene \"" + operation->m_Name +
                                "\" failed: " + DescribeException(operation->m_PrepareError));
                operation->m_Completion.TrySetException(operation->m_PrepareError);
                operation->Completion().Exception();  // reported above
                changed = true;
                continue;
            }
            operation->m_Progress = 0.9f;
            if (!operation->m_AllowActivation) continue;
            std::erase(m_Operations, operation);
            Activate(*operation);
            if (auto error = operation->Completion().Exception()) {
                Debug::LogError("building the scene \"" + operation->m_Name + "\" failed: " + DescribeException(error));
            }
            changed = true;
        }
        if (!changed) return;
    }
}

void SceneManager::Activate(SceneLoadOperation& operation) {
    auto scene = std::make_unique<Scene>(operation.m_Name, m_NextHandle++);
    Scene& loaded = *scene;
    m_Scenes.push_back(std::move(scene));

    Scene* previousActive = m_Active;
    m_Active = &loaded;  // objects the build creates without a parent land in the new scene
    std::exception_ptr error;
    {
        // The new scene is built whole before the old ones go, so a build that fails leaves
        // the old scenes as they were. Nothing of the new scene wakes before the batch
        // closes, which is after the old scenes have ended: a single load still ends the old
        // scene's objects before the new scene's Awake.
        ActivationBatch batch(m_Lifecycle);
        try {
            operation.m_Recipe.build(loaded);
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            DiscardScene(loaded);
            m_Active = previousActive;
        } else if (operation.m_Mode == LoadSceneMode::Single) {
            for (Scene* old : LoadedScenes()) {
                if (old != &loaded) EndScene(*old);
            }
            m_Active = &loaded;
        }
    }
    if (!error && operation.m_Mode == LoadSceneMode::Additive && previousActive) m_Active = previousActive;

    operation.m_Progress = 1.0f;
    operation.m_Done = true;
    if (error) {
        operation.m_Completion.TrySetException(error);
        return;
    }
    sceneLoaded.Invoke(&loaded, operation.m_Mode);
    operation.m_Completion.TrySetResult();
}

void SceneManager::DiscardScene(Scene& scene) {
    // Its objects never woke (the activation batch is still open), so they end without
    // their lifecycle calls mattering, and no unload is reported for a scene never loaded.
    scene.m_Loaded = false;
    for (int round = 0; round < 16 && !scene.m_Roots.empty(); ++round) {
        auto roots = scene.m_Roots;
        for (auto& root : roots) m_Lifecycle.EndObjectNow(*root);
    }
    if (m_Active == &scene) m_Active = nullptr;
    std::erase_if(m_Scenes, [&](const auto& owned) { return owned.get() == &scene; });
}

void SceneManager::EndScene(Scene& scene) {
    // No object may be created in a scene on its way out.
    scene.m_Loaded = false;
    for (int round = 0; round < 16 && !scene.m_Roots.empty(); ++round) {
        auto roots = scene.m_Roots;
        for (auto& root : roots) m_Lifecycle.EndObjectNow(*root);
    }
    if (m_Active == &scene) m_Active = nullptr;
    sceneUnloaded.Invoke(&scene);
    if (m_Kept.get() == &scene) {
        m_Kept.reset();
        return;
    }
    std::erase_if(m_Scenes, [&](const auto& owned) { return owned.get() == &scene; });
}

void SceneManager::UnloadAll() {
    m_Operations.clear();
    m_PendingUnloads.clear();
    for (Scene* scene : LoadedScenes()) EndScene(*scene);
    if (m_Kept) EndScene(*m_Kept);
}

Scene& SceneManager::CreateScene(const std::string& name) {
    m_Scenes.push_back(std::make_unique<Scene>(name, m_NextHandle++));
    if (!m_Active) m_Active = m_Scenes.back().get();
    return *m_Scenes.back();
}

Scene& SceneManager::ActiveScene() {
    if (m_Active) return *m_Active;
    if (!m_Scenes.empty()) {
        m_Active = m_Scenes.front().get();
        return *m_Active;
    }
    return CreateScene("Untitled");
}

void SceneManager::SetActiveScene(Scene& scene) {
    auto it = std::find_if(m_Scenes.begin(), m_Scenes.end(), [&](const auto& owned) { return owned.get() == &scene; });
    if (it == m_Scenes.end()) throw std::invalid_argument("SetActiveScene: \"" + scene.Name() + "\" is not loaded");
    m_Active = &scene;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> scenes;
    for (auto& scene : m_Scenes) scenes.push_back(scene.get());
    return scenes;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
    for (auto& scene : m_Scenes) {
        if (scene->Name() == name) return scene.get();
    }
    return nullptr;
}

void SceneManager::DontDestroyOnLoad(GameObject& object) {
    if (object.IsDestroyed()) return;
    GameObject* root = &object;
    while (root->Parent()) root = root->Parent();
    if (!m_Kept) m_Kept = std::make_unique<Scene>("DontDestroyOnLoad", m_NextHandle++);
    if (root->m_Scene == m_Kept.get()) return;
    auto keep = root->SharedFromThis<GameObject>();
    if (root->m_Scene) root->m_Scene->RemoveRoot(root);
    m_Kept->AddRoot(std::move(keep));
}

void SceneManager::VisitObjects(const std::function<bool(GameObject&)>& visit) const {
    std::function<bool(GameObject&)> walk = [&](GameObject& object) {
        if (object.IsDestroyed()) return false;
        if (visit(object)) return true;
        for (auto& child : object.Children()) {
            if (walk(*child)) return true;
        }
        return false;
    };
    for (auto& scene : m_Scenes) {
        for (auto& root : scene->RootObjects()) {
            if (walk(*root)) return;
        }
    }
    if (m_Kept) {
        for (auto& root : m_Kept->RootObjects()) {
            if (walk(*root)) return;
        }
    }
}

bool SceneManager::IsActive(const Component* component) {
    if (auto* behaviour = dynamic_cast<const Behaviour*>(component)) return behaviour->IsActiveAndEnabled();
    return !component->IsDestroyed() && component->GetGameObject().ActiveInHierarchy();
}

}  // namespace engine
