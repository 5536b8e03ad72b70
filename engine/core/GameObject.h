// A scene object: a name, an active flag, a place in the hierarchy, a Transform and its
// components. Objects are created in a scene (the active one unless a parent or scene is
// given) and owned by it through their parents; Destroy() ends them (see Destroy.h).
// Main thread only; needs a running Application.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;
class Transform;

class GameObject final : public Object {
public:
    static std::shared_ptr<GameObject> Create(std::string name = "GameObject");
    // A child of `parent`, placed by its local values.
    static std::shared_ptr<GameObject> Create(std::string name, GameObject& parent);
    static std::shared_ptr<GameObject> Create(std::string name, Scene& scene);

    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);

    // The scene of the object's root; null once destroyed.
    Scene* GetScene() const;
    GameObject* Parent() const { return m_Parent; }
    const std::vector<std::shared_ptr<GameObject>>& Children() const { return m_Children; }
    std::size_t ChildCount() const { return m_Children.size(); }
    GameObject* GetChild(std::size_t index) const;
    // Null parent: a root of the object's scene. Keeping world placement or not. Throws
    // std::invalid_argument for a parent inside this object's own subtree or destroyed.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // A descendant by a path of child names ("a/b/c"); the first child of each name wins.
    GameObject* Find(std::string_view path) const;
    // The names from the root down: "Canvas/Panel/Button".
    std::string Path() const;

    Transform& GetTransform() const { return *m_Transform; }

    // Made and kept up by a component above it (a skeleton's bones, an effect's particles):
    // copies and saved documents leave it and its subtree out, since that component makes
    // them again.
    bool IsGenerated() const { return m_Generated; }
    void MarkGenerated() { m_Generated = true; }

    // Bound to the object's life: they end with it, after the OnDestroy calls (they belong to
    // its Transform, which lives as long as the object).
    void AddDestroyCallback(std::function<void()> callback);
    CancellationToken DestroyCancellationToken();

    // Adds a new component. A Transform subclass replaces the object's Transform, keeping
    // its local placement. Awake and OnEnable run at once when the object is active.
    template <class T, class... Args>
    std::shared_ptr<T> AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        AttachComponent(component);
        return component;
    }
    // Adds a component made elsewhere (by a factory of the component registry).
    void AttachComponent(std::shared_ptr<Component> component);

    // Lookups are answered from a per-object list of which components are of which type,
    // filled by one cast scan the first time a type is asked for and forgotten whenever the
    // components change: the frame asks every node for the same few types, and a cast scan
    // per lookup was a large share of it.
    template <class T>
    T* GetComponent() const {
        if (m_Components.size() > kLookupLimit) return ScanFor<T>();
        Component* first = Lookup<T>().first;
        return first ? As<T>(first) : nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        ForEachComponent<T>([&](T& typed) { found.push_back(&typed); });
        return found;
    }
    // Calls `fn(T&)` for each live component of type T in order, allocating nothing. A call
    // that adds or removes components makes the rest of the walk check each one again.
    template <class T, class Fn>
    void ForEachComponent(Fn&& fn) const {
        if (m_Components.size() > kLookupLimit) {
            for (std::size_t i = 0; i < m_Components.size(); ++i) {
                Component* component = m_Components[i].get();
                if (component->IsDestroyed()) continue;
                if (auto* typed = dynamic_cast<T*>(component)) fn(*typed);
            }
            return;
        }
        std::uint32_t version = m_ComponentsVersion;
        for (std::uint64_t matches = Lookup<T>().matches; matches != 0; matches &= matches - 1) {
            auto i = static_cast<std::size_t>(std::countr_zero(matches));
            if (i >= m_Components.size()) break;
            Component* component = m_Components[i].get();
            if (version == m_ComponentsVersion) {
                fn(*As<T>(component));
            } else if (!component->IsDestroyed()) {
                if (auto* typed = dynamic_cast<T*>(component)) fn(*typed);
            }
        }
    }
    // This object first, then its descendants depth-first; inactive ones only if asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (auto& child : m_Children) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive);
        return found;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* at = this; at; at = at->m_Parent) {
            if (T* found = at->GetComponent<T>()) return found;
        }
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& Components() const { return m_Components; }

    // Destroys the first component of type T (at the end of the frame, like Destroy());
    // false when there is none.
    template <class T>
    bool RemoveComponent() {
        T* found = GetComponent<T>();
        if (!found) return false;
        DestroyComponent(*found);
        return true;
    }

    // Use GameObject::Create; public only for std::make_shared.
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };
    GameObject(ConstructionKey, std::string name);
    ~GameObject() override;

private:
    friend class LifecycleRunner;
    friend class SceneManager;
    friend class Scene;

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !m_ActiveInHierarchy) return;
        ForEachComponent<T>([&](T& own) { found.push_back(&own); });
        for (auto& child : m_Children) child->CollectInChildren<T>(found, includeInactive);
    }

    // Objects with more components than this many bits scan on every lookup.
    static constexpr std::size_t kLookupLimit = 64;
    template <class T>
    struct LookupKey {
        static constexpr char id = 0;
    };
    struct ComponentLookup {
        const void* type = nullptr;
        std::uint64_t matches = 0;   // bit i: m_Components[i] is a live T
        Component* first = nullptr;  // the first of them
    };
    // The first few types asked for are kept inside the object, beside its other fields: the
    // frame asks every node for them, and a list of its own was one more cache miss a node.
    static constexpr std::size_t kInlineLookups = 8;

    template <class T>
    static T* As(Component* component) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(component);
        } else {
            return dynamic_cast<T*>(component);
        }
    }
    template <class T>
    T* ScanFor() const {
        for (auto& component : m_Components) {
            if (component->IsDestroyed()) continue;
            if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
        }
        return nullptr;
    }
    template <class T>
    ComponentLookup Lookup() const {
        const void* key = &LookupKey<T>::id;
        for (std::size_t i = 0; i < m_InlineLookupCount; ++i) {
            if (m_InlineLookups[i].type == key) return m_InlineLookups[i];
        }
        for (const ComponentLookup& lookup : m_MoreLookups) {
            if (lookup.type == key) return lookup;
        }
        ComponentLookup found{key, 0, nullptr};
        for (std::size_t i = 0; i < m_Components.size(); ++i) {
            Component* component = m_Components[i].get();
            if (component->IsDestroyed() || !dynamic_cast<T*>(component)) continue;
            found.matches |= std::uint64_t{1} << i;
            if (!found.first) found.first = component;
        }
        if (m_InlineLookupCount < kInlineLookups) {
            m_InlineLookups[m_InlineLookupCount++] = found;
        } else {
            m_MoreLookups.push_back(found);
        }
        return found;
    }
    // Called whenever a component is added, removed, replaced or marked destroyed.
    void ForgetComponentLookups() {
        m_InlineLookupCount = 0;
        m_MoreLookups.clear();
        ++m_ComponentsVersion;
    }

    static std::shared_ptr<GameObject> CreateDetached(std::string name);
    static void DestroyComponent(Component& component);
    void PropagateActive(bool active);
    void DetachFromParent();
    bool IsInSubtreeOf(const GameObject* ancestor) const;

    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;
    GameObject* m_Parent = nullptr;
    Scene* m_Scene = nullptr;  // set on roots only
    std::vector<std::shared_ptr<GameObject>> m_Children;
    std::vector<std::shared_ptr<Component>> m_Components;
    Transform* m_Transform = nullptr;
    bool m_LifeEnded = false;
    bool m_Generated = false;
    mutable std::uint8_t m_InlineLookupCount = 0;
    std::uint32_t m_ComponentsVersion = 0;
    mutable ComponentLookup m_InlineLookups[kInlineLookups];
    mutable std::vector<ComponentLookup> m_MoreLookups;
};

}  // namespace engine
