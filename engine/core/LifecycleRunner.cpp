/*
 * Takes behaviours from Awake to OnDestroy and ends objects in two steps. GameObject reports
 * attached components and activity changes; Activate and Deactivate turn them into Awake, OnEnable
 * and OnDisable, with flags on each behaviour against repeats. RunStart moves enabled behaviours
 * into m_Updating, the list that RunUpdate and RunLateUpdate walk. Destroy only marks, detaches
 * and queues, and RunPendingDestroys ends the queued ones later, while DestroyImmediate does both
 * at once. What has ended waits in m_Graveyard, so that code still running on it keeps valid
 * memory until ReleaseGraveyard.
 */
#include "engine/core/LifecycleRunner.h"

#include "engine/async/MainThread.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"

#include <algorithm>
#include <stdexcept>

namespace engine {
namespace {

// An exception is logged and goes no further, so one failing behaviour does not stop the pass for
// the others. Flags set before the call stay set: an Awake that threw is not run again.
template <class Fn>
void Call(Behaviour& behaviour, const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::Write(LogType::Exception, std::string(what) + " of " + behaviour.Describe() + " failed: " + e.what());
    } catch (...) {
        Debug::Write(LogType::Exception,
                     std::string(what) + " of " + behaviour.Describe() + " failed with a non-standard exception");
    }
}

// Puts a parent before its children, which is the order in which EndObjects makes its calls.
void CollectSubtree(const std::shared_ptr<GameObject>& root, std::vector<std::shared_ptr<GameObject>>& out) {
    out.push_back(root);
    for (auto& child : root->Children()) CollectSubtree(child, out);
}

}  // namespace

LifecycleRunner::~LifecycleRunner() {
    // Whatever is left was kept out of the scenes by its holders; end it here so that no
    // object keeps its components (and they it) after the application.
    RunPendingDestroys();
    m_StartQueue.clear();
    m_Graveyard.clear();
}

void LifecycleRunner::ObjectActivated(GameObject& object) {
    // A copy, since an Awake may add or remove components. One added meanwhile is missing from the
    // copy but is activated through ComponentAttached.
    auto components = object.m_Components;
    for (auto& component : components) {
        // An earlier component's Awake or OnEnable may have switched the object off or destroyed
        // it; the remaining ones are then left alone.
        if (!object.m_ActiveInHierarchy || object.IsDestroyed()) return;
        if (component->IsDestroyed() || component->m_Object != &object) continue;
        if (m_BatchDepth > 0) {
            m_Deferred.push_back(component);
            continue;
        }
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) Activate(*behaviour);
    }
}

void LifecycleRunner::ObjectDeactivated(GameObject& object) {
    auto components = object.m_Components;
    for (auto& component : components) {
        // Components marked destroyed are not skipped. They get their OnDisable here, and when
        // their life ends Deactivate finds m_OnEnableCalled false and does not repeat it.
        if (component->m_Object != &object) continue;
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) Deactivate(*behaviour);
    }
}

void LifecycleRunner::ComponentAttached(Component& component) {
    if (!component.GetGameObject().ActiveInHierarchy()) return;
    auto* behaviour = dynamic_cast<Behaviour*>(&component);
    if (!behaviour) return;
    if (m_BatchDepth > 0) {
        m_Deferred.push_back(component.SharedFromThis<Component>());
        return;
    }
    Activate(*behaviour);
}

void LifecycleRunner::EndActivationBatch() {
    if (m_BatchDepth == 0) throw std::logic_error("EndActivationBatch without BeginActivationBatch");
    // Batches nest: at depth 2 the first end only lowers the depth to 1, and the second activates
    // what was deferred.
    if (--m_BatchDepth > 0) return;
    auto deferred = std::move(m_Deferred);
    m_Deferred.clear();
    for (auto& component : deferred) {
        // Checked again, because the component may have been destroyed or its object switched off
        // since it was deferred. One that was deferred twice does no harm, as Activate goes by the
        // flags.
        if (component->IsDestroyed() || !component->IsAttached()) continue;
        if (!component->GetGameObject().ActiveInHierarchy()) continue;
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) Activate(*behaviour);
    }
}

void LifecycleRunner::BehaviourEnabledChanged(Behaviour& behaviour) {
    if (behaviour.IsDestroyed() || !behaviour.GetGameObject().ActiveInHierarchy()) return;
    if (behaviour.m_Enabled) {
        // Only a behaviour's first activation waits for the batch; one that is already awake is
        // enabled at once.
        if (m_BatchDepth > 0 && !behaviour.m_Awoken) {
            m_Deferred.push_back(behaviour.SharedFromThis<Component>());
            return;
        }
        Activate(behaviour);
    } else {
        Deactivate(behaviour);
    }
}

void LifecycleRunner::Activate(Behaviour& behaviour) {
    if (behaviour.IsDestroyed()) return;
    auto protector = behaviour.SharedFromThis<Behaviour>();
    // Awake does not depend on m_Enabled: a disabled behaviour on an active object is awoken, but
    // gets no OnEnable or Start until it is enabled.
    if (!behaviour.m_Awoken) {
        // Set before the call, since an Awake that enables its own behaviour comes back into
        // Activate and must not run Awake again.
        behaviour.m_Awoken = true;
        Call(behaviour, "Awake", [&] { behaviour.Awake(); });
        if (behaviour.IsDestroyed() || !behaviour.GetGameObject().ActiveInHierarchy()) return;
    }
    // Both flags are read after Awake, which may have disabled the behaviour, or have switched it
    // off and on so that a nested Activate already ran OnEnable.
    if (behaviour.m_Enabled && !behaviour.m_OnEnableCalled) {
        behaviour.m_OnEnableCalled = true;
        // Only started behaviours are in the update list; the others join it after Start.
        if (behaviour.m_Started) {
            Register(behaviour);
        } else {
            QueueStart(behaviour);
        }
        Call(behaviour, "OnEnable", [&] { behaviour.OnEnable(); });
    }
}

void LifecycleRunner::Deactivate(Behaviour& behaviour) {
    // OnDisable is paired with OnEnable: a behaviour that was not enabled, or was already
    // disabled, gets no call.
    if (!behaviour.m_OnEnableCalled) return;
    auto protector = behaviour.SharedFromThis<Behaviour>();
    behaviour.m_OnEnableCalled = false;
    Unregister(behaviour);
    Call(behaviour, "OnDisable", [&] { behaviour.OnDisable(); });
}

// The slot serves both as position in m_Updating and as membership mark; a negative value means
// not listed.
void LifecycleRunner::Register(Behaviour& behaviour) {
    if (behaviour.m_UpdateSlot >= 0) return;
    behaviour.m_UpdateSlot = static_cast<int>(m_Updating.size());
    m_Updating.push_back(&behaviour);
}

void LifecycleRunner::Unregister(Behaviour& behaviour) {
    if (behaviour.m_UpdateSlot < 0) return;
    // The slot is emptied, not erased, so the positions stored in other behaviours stay right and
    // a running pass does not skip one.
    m_Updating[behaviour.m_UpdateSlot] = nullptr;
    behaviour.m_UpdateSlot = -1;
    ++m_Holes;
    Compact();
}

void LifecycleRunner::Compact() {
    // Moving entries during a pass would make it miss some of them, so RunPass compacts when it is
    // done.
    if (m_Iterating || m_Holes == 0) return;
    // Only worth a pass once a good share of the slots are empty.
    if (m_Holes * 4 < m_Updating.size() && m_Holes < 64) return;
    std::size_t write = 0;
    for (Behaviour* behaviour : m_Updating) {
        if (!behaviour) continue;
        // Entries only move towards the front and keep their order, so `write` cannot overtake the
        // slot being read.
        behaviour->m_UpdateSlot = static_cast<int>(write);
        m_Updating[write++] = behaviour;
    }
    m_Updating.resize(write);
    m_Holes = 0;
}

void LifecycleRunner::QueueStart(Behaviour& behaviour) {
    // A behaviour switched off and on again before its Start is still in the queue and must not
    // enter it twice.
    if (behaviour.m_Started || behaviour.m_StartQueued) return;
    behaviour.m_StartQueued = true;
    m_StartQueue.push_back(behaviour.SharedFromThis<Behaviour>());
}

void LifecycleRunner::RunStart() {
    // Taken out first, so behaviours enabled by a Start go into a new queue and wait for the next
    // RunStart.
    auto queue = std::move(m_StartQueue);
    m_StartQueue.clear();
    for (auto& behaviour : queue) {
        behaviour->m_StartQueued = false;
        // A behaviour disabled before its Start drops out here. Its m_StartQueued is already
        // cleared, so enabling it later queues it again.
        if (behaviour->m_Started || behaviour->IsDestroyed() || !behaviour->m_OnEnableCalled) continue;
        behaviour->m_Started = true;
        Call(*behaviour, "Start", [&] { behaviour->Start(); });
        // Start may have disabled the behaviour. If it was also enabled again, Activate has
        // registered it already and Register does nothing.
        if (behaviour->m_OnEnableCalled && !behaviour->IsDestroyed()) Register(*behaviour);
    }
}

void LifecycleRunner::RunUpdate() {
    RunPass("Update", &Behaviour::Update);
}

void LifecycleRunner::RunLateUpdate() {
    RunPass("LateUpdate", &Behaviour::LateUpdate);
}

void LifecycleRunner::RunPass(const char* what, void (Behaviour::*call)()) {
    m_Iterating = true;
    // The list holds started, enabled behaviours that are not destroyed: a behaviour leaves it
    // the moment it is disabled or marked destroyed, so the pass reads nothing else of it.
    // Behaviours enabled during the pass have not started, so they wait for the next frame.
    for (std::size_t i = 0, count = m_Updating.size(); i < count; ++i) {
        // Read by index each time, since a call may register behaviours and make the list
        // reallocate. Entries added past `count`, such as a started behaviour switched off and on,
        // wait for the next pass.
        Behaviour* behaviour = m_Updating[i];
        if (!behaviour) continue;
        Call(*behaviour, what, [behaviour, call] { (behaviour->*call)(); });
    }
    m_Iterating = false;
    Compact();
}

// Stops the frame calls of the whole subtree at once, but leaves m_OnEnableCalled set, so that
// Deactivate still runs OnDisable when the objects are ended.
void LifecycleRunner::MarkDestroyed(GameObject& object) {
    object.m_Destroyed = true;
    object.ForgetComponentLookups();
    for (auto& component : object.m_Components) {
        component->m_Destroyed = true;
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) Unregister(*behaviour);
    }
    for (auto& child : object.m_Children) MarkDestroyed(*child);
}

void LifecycleRunner::Destroy(Object& object) {
    if (object.IsDestroyed()) return;
    if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
        // Detaching removes the reference held by the parent or scene; this one passes to the
        // queue. The children stay attached, so only the top object is queued.
        auto keep = gameObject->SharedFromThis<GameObject>();
        MarkDestroyed(*gameObject);
        gameObject->DetachFromParent();
        m_PendingDestroy.push_back(std::move(keep));
        return;
    }
    auto* component = dynamic_cast<Component*>(&object);
    if (!component) return;
    // GetTransform dereferences m_Transform unchecked, so an object must keep one for as long as
    // it exists.
    if (dynamic_cast<Transform*>(component) && component->IsAttached()) {
        throw std::logic_error("the Transform of \"" + component->GetGameObject().Path() +
                               "\" cannot be destroyed; destroy its object");
    }
    component->m_Destroyed = true;
    if (component->IsAttached()) component->GetGameObject().ForgetComponentLookups();
    if (auto* behaviour = dynamic_cast<Behaviour*>(component)) Unregister(*behaviour);
    m_PendingDestroy.push_back(component->SharedFromThis());
}

void LifecycleRunner::DestroyImmediate(Object& object) {
    if (object.IsDestroyed()) {
        // Already marked by Destroy(): end it now rather than at the end of the frame.
        if (auto* gameObject = dynamic_cast<GameObject*>(&object); gameObject && !gameObject->m_LifeEnded) {
            // An entry still in m_PendingDestroy does no harm: RunPendingDestroys skips objects
            // whose m_LifeEnded is set.
            EndObjects({gameObject->SharedFromThis<GameObject>()});
        } else if (auto* component = dynamic_cast<Component*>(&object); component && !component->m_LifeEnded) {
            EndComponent(*component, true);
        }
    } else if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
        EndObjectNow(*gameObject);
    } else if (auto* component = dynamic_cast<Component*>(&object)) {
        // Marks and unregisters the component, and throws for an attached Transform before
        // anything has ended. The entry it queues is passed over later, since EndComponent returns
        // for an ended component.
        Destroy(*component);
        EndComponent(*component, true);
    }
    Application* app = Application::Current();
    // Within a frame, the caller may be a method of the very object that was ended, so its release
    // is left to RunPendingDestroys.
    if (!app || !app->IsInFrame()) ReleaseGraveyard();
}

void LifecycleRunner::EndObjectNow(GameObject& object) {
    auto keep = object.SharedFromThis<GameObject>();
    if (!object.IsDestroyed()) {
        MarkDestroyed(object);
        object.DetachFromParent();
    }
    if (!object.m_LifeEnded) EndObjects({keep});
}

void LifecycleRunner::EndObjects(const std::vector<std::shared_ptr<GameObject>>& roots) {
    std::vector<std::shared_ptr<GameObject>> all;
    for (auto& root : roots) CollectSubtree(root, all);
    // Part of the subtree may have been ended earlier by DestroyImmediate, and must not go through
    // the passes twice.
    std::erase_if(all, [](const auto& object) { return object->m_LifeEnded; });
    // Set before the first callback, so a DestroyImmediate from OnDisable or OnDestroy on one of
    // these objects does not end it a second time.
    for (auto& object : all) object->m_LifeEnded = true;

    // Each pass covers the whole subtree before the next begins: every OnDisable, then
    // every OnDestroy, then what is bound to the components' lives.
    for (auto& object : all) {
        // A copy, because OnDisable may call DestroyImmediate on a component, which erases it from
        // this list.
        for (auto& component : std::vector(object->m_Components)) {
            if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) Deactivate(*behaviour);
        }
    }
    // Cleared only now, so OnDisable still sees the object's old state, while each OnDestroy finds
    // the whole subtree inactive.
    for (auto& object : all) object->m_ActiveInHierarchy = false;
    for (auto& object : all) {
        for (auto& component : std::vector(object->m_Components)) {
            auto* behaviour = dynamic_cast<Behaviour*>(component.get());
            // A behaviour that was never awoken gets no OnDestroy either.
            if (!behaviour || !behaviour->m_Awoken || behaviour->m_OnDestroyCalled || component->m_LifeEnded) continue;
            behaviour->m_OnDestroyCalled = true;
            Call(*behaviour, "OnDestroy", [behaviour] { behaviour->OnDestroy(); });
        }
    }
    for (auto& object : all) {
        for (auto& component : std::vector(object->m_Components)) EndComponentLife(*component);
    }
    // Let go of components and children, which ends the object-component cycles. The object
    // keeps its Transform, which no longer keeps the object.
    for (auto& object : all) {
        auto transform = object->m_Transform->SharedFromThis<Component>();
        for (auto& component : object->m_Components) {
            if (component.get() == object->m_Transform) continue;
            // Moved and not dropped, so that no component is destroyed while its own call may
            // still be on the stack.
            m_Graveyard.push_back(std::move(component));
        }
        object->m_Components.clear();
        object->ForgetComponentLookups();
        // The object goes on owning its Transform through m_Components; with this hold left in
        // place the two would keep each other alive.
        transform->m_ObjectHold.reset();
        object->m_Components.push_back(std::move(transform));
        for (auto& child : object->m_Children) m_Graveyard.push_back(std::move(child));
        object->m_Children.clear();
        m_Graveyard.push_back(object);
    }
}

void LifecycleRunner::EndComponent(Component& component, bool removeFromObject) {
    if (component.m_LifeEnded) return;
    auto keep = component.SharedFromThis<Component>();
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
        Deactivate(*behaviour);
        if (behaviour->m_Awoken && !behaviour->m_OnDestroyCalled) {
            behaviour->m_OnDestroyCalled = true;
            Call(*behaviour, "OnDestroy", [behaviour] { behaviour->OnDestroy(); });
        }
    }
    EndComponentLife(component);
    // Only the object's list forgets the component. m_Object and m_ObjectHold stay set, so a task
    // that still holds the component can reach its object.
    if (removeFromObject && component.IsAttached()) {
        auto& list = component.GetGameObject().m_Components;
        std::erase_if(list, [&](const auto& c) { return c.get() == &component; });
        component.GetGameObject().ForgetComponentLookups();
    }
    m_Graveyard.push_back(std::move(keep));
}

void LifecycleRunner::EndComponentLife(Component& component) {
    if (component.m_LifeEnded) return;
    // Set before the callbacks run, so that one which calls AddDestroyCallback on this component
    // has its callback run at once and not stored in a list that is no longer read.
    component.m_LifeEnded = true;
    component.m_Destroyed = true;
    if (component.IsAttached()) component.GetGameObject().ForgetComponentLookups();
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) behaviour->CancelInvoke();
    auto callbacks = std::move(component.m_DestroyCallbacks);
    component.m_DestroyCallbacks.clear();
    for (auto& callback : callbacks) {
        try {
            callback();
        } catch (const std::exception& e) {
            Debug::Write(LogType::Exception, "a destroy callback of " + component.Describe() + " failed: " + e.what());
        }
    }
    if (component.m_DestroySource) component.m_DestroySource->Cancel("the component was destroyed");
}

void LifecycleRunner::RunPendingDestroys() {
    // An OnDestroy may destroy more; those end in the same pass, up to a bound.
    for (int round = 0; round < 64 && !m_PendingDestroy.empty(); ++round) {
        // Taken out, so that a Destroy called from an OnDestroy fills a new list for the next
        // round: a chain of three such destructions takes three rounds.
        auto pending = std::move(m_PendingDestroy);
        m_PendingDestroy.clear();
        for (auto& object : pending) {
            if (auto* gameObject = dynamic_cast<GameObject*>(object.get())) {
                if (!gameObject->m_LifeEnded) EndObjects({gameObject->SharedFromThis<GameObject>()});
            } else if (auto* component = dynamic_cast<Component*>(object.get())) {
                EndComponent(*component, true);
            }
        }
    }
    if (!m_PendingDestroy.empty()) {
        Debug::LogError("destructions kept causing destructions; the rest wait for the next frame");
    }
    ReleaseGraveyard();
}

void LifecycleRunner::ReleaseGraveyard() {
    // Released one by one: a destructor may end up here again.
    while (!m_Graveyard.empty()) {
        auto last = std::move(m_Graveyard.back());
        // Removed from the list before the reset, so a destructor that adds or releases entries
        // finds the list without this one.
        m_Graveyard.pop_back();
        last.reset();
    }
}

void Destroy(Object* object) {
    ORCHARD_ASSERT_MAIN_THREAD("Destroy");
    if (!object) return;
    Application::Require("Destroy").Lifecycle().Destroy(*object);
}

void DestroyImmediate(Object* object) {
    ORCHARD_ASSERT_MAIN_THREAD("DestroyImmediate");
    if (!object) return;
    Application::Require("DestroyImmediate").Lifecycle().DestroyImmediate(*object);
}

}  // namespace engine
