// A scene object: a name, an active flag, a place in the hierarchy, a Transform and its
// components. Objects are created in a scene (the active one unless a parent or scene is
// given) and owned by it through their parents; Destroy() ends them (see Destroy.h).
// Main thread only; needs a running Application.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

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

    template <class T>
    T* GetComponent() const {
        for (auto& component : m_Components) {
            if (component->IsDestroyed()) continue;
            if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (auto& component : m_Components) {
            if (component->IsDestroyed()) continue;
            if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
        }
        return found;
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
        for (auto* own : GetComponents<T>()) found.push_back(own);
        for (auto& child : m_Children) child->CollectInChildren<T>(found, includeInactive);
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
};

}  // namespace engine
