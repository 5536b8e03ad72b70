/*
 * Builds the object tree and keeps it consistent. An object is held by its parent's child list or
 * handed to a scene as a root, and its parent pointer points back without owning. Creation,
 * SetParent and SetActive keep m_ActiveInHierarchy equal to the object's own flag combined with
 * its parent's, and a change travels down through PropagateActive, which tells the LifecycleRunner
 * at each object. Components are attached here, but their lifecycle calls and their destruction
 * are left to that runner.
 */
#include "engine/core/GameObject.h"

#include "engine/async/MainThread.h"
#include "engine/core/Application.h"
#include "engine/core/LifecycleRunner.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

GameObject::GameObject(ConstructionKey, std::string name) : Object(std::move(name)) {}

// This body runs before m_Components is destroyed, so the Transform behind the raw pointer still
// exists.
GameObject::~GameObject() {
    // The Transform may outlive its object when something else holds it.
    if (m_Transform) m_Transform->m_Object = nullptr;
}

std::shared_ptr<GameObject> GameObject::CreateDetached(std::string name) {
    ORCHARD_ASSERT_MAIN_THREAD("GameObject::Create");
    auto object = std::make_shared<GameObject>(ConstructionKey{}, std::move(name));
    auto transform = std::make_shared<Transform>();
    transform->m_Object = object.get();
    // Object and Transform now hold each other, which keeps a new object alive until EndObjects
    // resets this hold.
    transform->m_ObjectHold = object;
    object->m_Transform = transform.get();
    object->m_Components.push_back(std::move(transform));
    return object;
}

std::shared_ptr<GameObject> GameObject::Create(std::string name) {
    return Create(std::move(name), Application::Require("GameObject::Create").Scenes().ActiveScene());
}

std::shared_ptr<GameObject> GameObject::Create(std::string name, Scene& scene) {
    Application::Require("GameObject::Create");
    if (!scene.IsLoaded()) throw std::invalid_argument("GameObject::Create: the scene is not loaded");
    auto object = CreateDetached(std::move(name));
    object->m_ActiveInHierarchy = true;
    scene.AddRoot(object);
    return object;
}

std::shared_ptr<GameObject> GameObject::Create(std::string name, GameObject& parent) {
    Application::Require("GameObject::Create");
    if (parent.IsDestroyed()) {
        throw std::invalid_argument("GameObject::Create: the parent \"" + parent.Name() + "\" is destroyed");
    }
    auto object = CreateDetached(std::move(name));
    object->m_Parent = &parent;
    // A child made under an inactive parent starts inactive, so components added to it are not
    // awoken until the object becomes active.
    object->m_ActiveInHierarchy = parent.m_ActiveInHierarchy;
    parent.m_Children.push_back(object);
    return object;
}

void GameObject::AttachComponent(std::shared_ptr<Component> component) {
    ORCHARD_ASSERT_MAIN_THREAD("GameObject::AddComponent");
    if (!component) throw std::invalid_argument("AttachComponent: null component");
    if (IsDestroyed()) {
        throw std::logic_error("cannot add a component to the destroyed object \"" + Path() + "\"");
    }
    if (component->m_Object) throw std::logic_error("the component already belongs to an object");
    component->m_Object = this;
    component->m_ObjectHold = SharedFromThis<GameObject>();
    // Cached lookups record positions in m_Components as bits, so they are wrong once the list
    // changes.
    ForgetComponentLookups();
    if (auto* transform = dynamic_cast<Transform*>(component.get())) {
        // A Transform subclass (a rect transform) takes the place of the plain one.
        Transform* old = m_Transform;
        transform->CopyLocalPlacement(*old);
        auto it =
            std::find_if(m_Components.begin(), m_Components.end(), [old](const auto& c) { return c.get() == old; });
        // The new Transform takes the old one's slot, so the order of the components stays the
        // same. `previous` keeps the old one alive while it is stripped below.
        auto previous = std::move(*it);
        *it = component;
        m_Transform = transform;
        // What was bound to the object's life through the old Transform stays bound.
        for (auto& callback : previous->m_DestroyCallbacks)
            transform->m_DestroyCallbacks.push_back(std::move(callback));
        previous->m_DestroyCallbacks.clear();
        // Tokens handed out earlier stay good: they are now cancelled when the new Transform's
        // life ends.
        if (previous->m_DestroySource) transform->m_DestroySource = std::move(previous->m_DestroySource);
        // The old Transform is ended by hand, not through EndComponentLife, because the object
        // lives on and what was bound to its life must not fire now.
        previous->m_Destroyed = true;
        previous->m_LifeEnded = true;
        previous->m_ObjectHold.reset();
        previous->m_Object = nullptr;
        return;
    }
    m_Components.push_back(component);
    // Awake and OnEnable may run inside this call, so the component must already be in the list
    // and know its object.
    Application::Require("AddComponent").Lifecycle().ComponentAttached(*component);
}

void GameObject::DestroyComponent(Component& component) {
    Application::Require("RemoveComponent").Lifecycle().Destroy(component);
}

void GameObject::AddDestroyCallback(std::function<void()> callback) {
    m_Transform->AddDestroyCallback(std::move(callback));
}

CancellationToken GameObject::DestroyCancellationToken() {
    return m_Transform->DestroyCancellationToken();
}

void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    m_ActiveSelf = active;
    if (IsDestroyed()) return;
    bool parentActive = m_Parent ? m_Parent->m_ActiveInHierarchy : true;
    // Under an inactive parent the result is false whatever `active` is, so only m_ActiveSelf
    // changes; it takes effect when the parent is activated.
    bool nowActive = active && parentActive;
    if (nowActive != m_ActiveInHierarchy) PropagateActive(nowActive);
}

void GameObject::PropagateActive(bool active) {
    // Top-down: an object's components hear it before its children's. A call may change the
    // hierarchy again; the checks after each step stop a pass that no longer applies.
    auto protector = SharedFromThis<GameObject>();
    // Set before the components are told, so that a call which reads the flag or calls SetActive
    // again starts from the new state.
    m_ActiveInHierarchy = active;
    auto& lifecycle = Application::Require("SetActive").Lifecycle();
    if (active) {
        lifecycle.ObjectActivated(*this);
    } else {
        lifecycle.ObjectDeactivated(*this);
    }
    if (m_ActiveInHierarchy != active || IsDestroyed()) return;
    // A copy, since the calls below may add, move or destroy children; those that have left are
    // skipped.
    auto children = m_Children;
    for (auto& child : children) {
        // A child switched off by its own flag is inactive whatever its parent does, so its whole
        // subtree can be passed over.
        if (child->m_Parent != this || child->IsDestroyed() || !child->m_ActiveSelf) continue;
        if (child->m_ActiveInHierarchy == active) continue;
        child->PropagateActive(active);
        if (m_ActiveInHierarchy != active) return;
    }
}

// Only roots hold m_Scene, so a subtree that moves to another scene needs no update below its
// root.
Scene* GameObject::GetScene() const {
    const GameObject* root = this;
    while (root->m_Parent) root = root->m_Parent;
    return root->m_Scene;
}

GameObject* GameObject::GetChild(std::size_t index) const {
    if (index >= m_Children.size()) {
        throw std::out_of_range("GetChild(" + std::to_string(index) + ") of \"" + Path() + "\" with " +
                                std::to_string(m_Children.size()) + " children");
    }
    return m_Children[index].get();
}

bool GameObject::IsInSubtreeOf(const GameObject* ancestor) const {
    for (const GameObject* at = this; at; at = at->m_Parent) {
        if (at == ancestor) return true;
    }
    return false;
}

// Leaves m_ActiveInHierarchy as it was: SetParent corrects it once the new place is known, and
// EndObjects clears it after the OnDisable calls.
void GameObject::DetachFromParent() {
    if (m_Parent) {
        auto& siblings = m_Parent->m_Children;
        siblings.erase(
            std::remove_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; }),
            siblings.end());
        m_Parent = nullptr;
    } else if (m_Scene) {
        m_Scene->RemoveRoot(this);
        m_Scene = nullptr;
    }
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (IsDestroyed()) throw std::logic_error("SetParent on the destroyed object \"" + Path() + "\"");
    // An object without a parent may also have no scene. Null then equals m_Parent, but the call
    // must go on so that the object becomes a root of the active scene.
    if (parent == m_Parent && (parent || m_Scene)) return;
    if (parent && parent->IsDestroyed()) {
        throw std::invalid_argument("SetParent: the new parent \"" + parent->Path() + "\" is destroyed");
    }
    // This also rejects the object as its own parent, since IsInSubtreeOf starts its walk at the
    // object itself.
    if (parent && parent->IsInSubtreeOf(this)) {
        throw std::invalid_argument("SetParent: \"" + parent->Path() + "\" is inside \"" + Path() + "\"");
    }
    Transform& transform = GetTransform();
    Vector3 worldPosition = transform.Position();
    Quaternion worldRotation = transform.Rotation();
    Vector3 worldScale = transform.LossyScale();

    auto self = SharedFromThis<GameObject>();
    // Read before detaching: afterwards the old root can no longer be reached, and an object given
    // a null parent is to stay in the same scene.
    Scene* scene = GetScene();
    DetachFromParent();
    if (parent) {
        m_Parent = parent;
        parent->m_Children.push_back(self);
    } else {
        if (!scene) scene = &Application::Require("SetParent").Scenes().ActiveScene();
        scene->AddRoot(self);
    }

    if (worldPositionStays) {
        Transform* newParent = parent ? &parent->GetTransform() : nullptr;
        transform.SetLocalPosition(newParent ? newParent->InverseTransformPoint(worldPosition) : worldPosition);
        transform.SetLocalRotation(newParent ? newParent->Rotation().Inverse() * worldRotation : worldRotation);
        Vector3 parentScale = newParent ? newParent->LossyScale() : Vector3::One();
        // World scale 6 under a parent scale of 2 gives local scale 3. A parent scale of 0 gives
        // 0, which avoids storing an infinity or NaN.
        auto divide = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
        transform.SetLocalScale({divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                                 divide(worldScale.z, parentScale.z)});
    }

    bool nowActive = m_ActiveSelf && (parent ? parent->m_ActiveInHierarchy : true);
    // Last, so that lifecycle calls see the object in its final place and with its final
    // transform.
    if (nowActive != m_ActiveInHierarchy) PropagateActive(nowActive);
}

int GameObject::SiblingIndex() const {
    const auto& siblings = m_Parent ? m_Parent->m_Children : (m_Scene ? m_Scene->m_Roots : m_Children);
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return static_cast<int>(i);
    }
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    std::vector<std::shared_ptr<GameObject>>* siblings =
        m_Parent ? &m_Parent->m_Children : (m_Scene ? &m_Scene->m_Roots : nullptr);
    if (!siblings) return;
    auto it = std::find_if(siblings->begin(), siblings->end(), [this](const auto& c) { return c.get() == this; });
    if (it == siblings->end()) return;
    auto self = std::move(*it);
    siblings->erase(it);
    // Clamped after the object was taken out, so the index is its final position. In A, B, C,
    // moving A to 2 leaves B, C and inserts at the end: B, C, A. An index of 9 is clamped to 2 and
    // gives the same.
    int clamped = std::clamp(index, 0, static_cast<int>(siblings->size()));
    siblings->insert(siblings->begin() + clamped, std::move(self));
}

void GameObject::SetAsLastSibling() {
    // Larger than a real sibling count yet within an int, so the clamp turns it into the last
    // position.
    SetSiblingIndex(static_cast<int>(1u << 30));
}

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty names are skipped, so "/a//b" finds the same object as "a/b".
        if (name.empty()) continue;
        const GameObject* next = nullptr;
        // The search does not go back: if two children are named "a" and only the second has a
        // "b", then "a/b" gives null.
        for (auto& child : at->m_Children) {
            if (child->Name() == name) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
    }
    // A path without names, such as "" or "/", gives null and not this object.
    return at == this ? nullptr : const_cast<GameObject*>(at);
}

std::string GameObject::Path() const {
    std::string path = Name();
    for (const GameObject* at = m_Parent; at; at = at->m_Parent) path = at->Name() + "/" + path;
    return path;
}

}  // namespace engine
