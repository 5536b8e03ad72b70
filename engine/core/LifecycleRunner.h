// Runs the lifecycle calls of behaviours: Awake/OnEnable on activation, the Start queue,
// Update and LateUpdate over the enabled behaviours, OnDisable, and the end of life of
// destroyed objects and components. Owned by the Application. Main thread only.
#pragma once

#include <memory>
#include <vector>

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Object;

class LifecycleRunner {
public:
    LifecycleRunner() = default;
    LifecycleRunner(const LifecycleRunner&) = delete;
    LifecycleRunner& operator=(const LifecycleRunner&) = delete;
    ~LifecycleRunner();

    // The object's hierarchy became active or inactive (its own components only).
    void ObjectActivated(GameObject& object);
    void ObjectDeactivated(GameObject& object);
    void ComponentAttached(Component& component);
    void BehaviourEnabledChanged(Behaviour& behaviour);

    void RunStart();
    void RunUpdate();
    void RunLateUpdate();
    // End of life of everything destroyed since the last call; then releases it.
    void RunPendingDestroys();

    void Destroy(Object& object);
    void DestroyImmediate(Object& object);
    // Ends the life of an object's whole subtree now (a scene's unload, the application's end).
    void EndObjectNow(GameObject& object);

    // While a batch is open, Awake and OnEnable of newly attached or activated components wait
    // until the outermost batch closes, so that a scene or template is whole before its
    // components wake. Nests.
    void BeginActivationBatch() { ++m_BatchDepth; }
    void EndActivationBatch();

    std::size_t ActiveBehaviourCount() const { return m_Updating.size() - m_Holes; }

private:
    void RunPass(const char* what, void (Behaviour::*call)());
    void Activate(Behaviour& behaviour);
    void Deactivate(Behaviour& behaviour);
    void Register(Behaviour& behaviour);
    void Unregister(Behaviour& behaviour);
    void Compact();
    void QueueStart(Behaviour& behaviour);
    void MarkDestroyed(GameObject& object);
    void EndObjects(const std::vector<std::shared_ptr<GameObject>>& roots);
    void EndComponent(Component& component, bool removeFromObject);
    void ReleaseGraveyard();
    void EndComponentLife(Component& component);

    std::vector<Behaviour*> m_Updating;
    std::size_t m_Holes = 0;
    bool m_Iterating = false;
    std::vector<std::shared_ptr<Behaviour>> m_StartQueue;
    std::vector<std::shared_ptr<Object>> m_PendingDestroy;
    // What ended during a pass is released after it, so that no behaviour's memory goes
    // while one of its own calls is on the stack.
    std::vector<std::shared_ptr<Object>> m_Graveyard;
    int m_BatchDepth = 0;
    std::vector<std::shared_ptr<Component>> m_Deferred;
};

// Holds an activation batch open for its scope (building a scene or a template).
class ActivationBatch {
public:
    explicit ActivationBatch(LifecycleRunner& lifecycle) : m_Lifecycle(lifecycle) {
        m_Lifecycle.BeginActivationBatch();
    }
    ~ActivationBatch() { m_Lifecycle.EndActivationBatch(); }
    ActivationBatch(const ActivationBatch&) = delete;
    ActivationBatch& operator=(const ActivationBatch&) = delete;

private:
    LifecycleRunner& m_Lifecycle;
};

}  // namespace engine
