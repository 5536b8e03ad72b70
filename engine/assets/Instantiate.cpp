/*
 * Turns templates and live objects into new live objects, and live objects back into documents. A
 * template goes straight to the content builder. A live copy takes several passes: check the
 * types, create objects and components while filling a CopyMap, copy the fields through that map,
 * then set the parent and the active state. Saving walks the tree once, with SaveContext turning
 * references into paths and gathering problems along the way; a document is written only when none
 * were gathered.
 */
#include "engine/assets/Instantiate.h"

#include <stdexcept>
#include <unordered_map>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ContentBuilder.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/core/Transform.h"

namespace engine {

std::shared_ptr<GameObject> Instantiate(const ObjectTemplate& source, GameObject* parent, bool worldPositionStays) {
    BuildPlacement placement;
    placement.parent = parent;
    placement.worldPositionStays = worldPositionStays;
    // The builder returns a list of roots, and a template's object is the first. The assets come
    // from the template itself, so nothing is looked up by address here.
    return BuildContentTree(source.Tree(), ComponentRegistry::Current(), source.Assets(), placement).front();
}

namespace {

// A type without a factory is refused like an unknown one, since CopyStructure has to create
// instances. typeid on the reference names the component's dynamic type in the message.
const ComponentTypeInfo& RegisteredType(const ComponentRegistry& registry, const Component& component) {
    const ComponentTypeInfo* type = registry.TypeOf(component);
    if (!type || !type->factory) {
        throw std::logic_error("cannot copy \"" + component.Describe() + "\": its type " + TypeName(typeid(component)) +
                               " is not registered");
    }
    return *type;
}

// Must skip the same objects and components as CopyStructure. If it skipped more, an unregistered
// type would throw only after part of the copy already existed in the scene.
void CheckCopyable(const ComponentRegistry& registry, const GameObject& object) {
    for (const auto& component : object.Components()) {
        if (!component->IsDestroyed()) RegisteredType(registry, *component);
    }
    for (const auto& child : object.Children()) {
        if (!child->IsDestroyed() && !child->IsGenerated()) CheckCopyable(registry, *child);
    }
}

// Originals are keyed by address. A pointer that is not in the map, null included, comes back
// unchanged, which is how references to the outside survive the copy.
class CopyMap final : public FieldCopyContext {
public:
    using FieldCopyContext::FieldCopyContext;

    std::unordered_map<const GameObject*, std::shared_ptr<GameObject>> objects;
    std::unordered_map<const Component*, std::shared_ptr<Component>> components;

    std::shared_ptr<GameObject> MapObject(const std::shared_ptr<GameObject>& original) override {
        auto found = objects.find(original.get());
        return found == objects.end() ? original : found->second;
    }
    std::shared_ptr<Component> MapComponent(const std::shared_ptr<Component>& original) override {
        auto found = components.find(original.get());
        return found == components.end() ? original : found->second;
    }
};

// One entry of the field pass. The pointers own nothing: the original's tree and the CopyMap keep
// the components alive, and the type belongs to the registry.
struct CopiedComponent {
    Component* original;
    Component* copy;
    const ComponentTypeInfo* type;
};

// Creates the objects and components without their field values, recording each pair in `map` and,
// for components, in `copied`. Fields have to wait, because one may refer to an object that this
// recursion has not reached yet.
void CopyStructure(const ComponentRegistry& registry, GameObject& original, GameObject& copy, CopyMap& map,
                   std::vector<CopiedComponent>& copied) {
    map.objects.emplace(&original, copy.SharedFromThis<GameObject>());
    for (const auto& component : original.Components()) {
        if (component->IsDestroyed()) continue;
        const ComponentTypeInfo& type = RegisteredType(registry, *component);
        std::shared_ptr<Component> made;
        if (component.get() == &original.GetTransform() && !type.isTransform) {
            throw std::logic_error("the placement of \"" + original.Path() + "\" is not a registered placement type");
        }
        // The new object already has a plain Transform, so that one is paired with the original's
        // instead of adding a second. The test is for the exact type: another placement type goes
        // through its factory and is attached.
        if (component.get() == &original.GetTransform() && type.type == std::type_index(typeid(Transform))) {
            made = copy.GetTransform().SharedFromThis<Component>();
        } else {
            made = type.factory();
            copy.AttachComponent(made);
        }
        map.components.emplace(component.get(), made);
        copied.push_back({component.get(), made.get(), &type});
    }
    for (const auto& child : original.Children()) {
        if (child->IsDestroyed() || child->IsGenerated()) continue;
        auto childCopy = GameObject::Create(child->Name(), copy);
        // An active child does not wake here, because the root of the copy is still inactive.
        childCopy->SetActive(child->ActiveSelf());
        CopyStructure(registry, *child, *childCopy, map, copied);
    }
}

}  // namespace

std::shared_ptr<GameObject> Instantiate(GameObject& original, GameObject* parent, bool worldPositionStays) {
    ComponentRegistry& registry = ComponentRegistry::Current();
    if (original.IsDestroyed()) throw std::invalid_argument("Instantiate: \"" + original.Name() + "\" is destroyed");
    CheckCopyable(registry, original);

    // The copy starts beside the original, so its local placement means what the original's
    // does; the final parent is set once everything is copied.
    std::shared_ptr<GameObject> root;
    if (original.Parent()) {
        root = GameObject::Create(original.Name(), *original.Parent());
    } else {
        Scene* scene = original.GetScene();
        if (!scene) throw std::invalid_argument("Instantiate: \"" + original.Name() + "\" is in no scene");
        root = GameObject::Create(original.Name(), *scene);
    }
    // Inactive until every field is copied, so no Awake sees a half-made copy.
    root->SetActive(false);
    CopyMap map(registry);
    std::vector<CopiedComponent> copied;
    CopyStructure(registry, original, *root, map, copied);
    // By now the map is complete, so a field of the first component can refer to the last object
    // and still get its copy. The placement's fields are copied here too, which is why the parent
    // changes only afterwards.
    for (const auto& entry : copied) {
        for (const auto& field : entry.type->fields) field.copy(*entry.original, *entry.copy, map);
    }
    // Say the original is at local x 1 under a parent at x 5, with no rotation or scale. Under a
    // new parent the copy has local x 1 when worldPositionStays is false, and stays at world x 6
    // when it is true. With no parent given it is detached at world x 6, and a copy that is
    // already a root needs no move.
    if (parent) {
        root->SetParent(parent, worldPositionStays);
    } else if (root->Parent()) {
        root->SetParent(nullptr, true);
    }
    root->SetActive(original.ActiveSelf());
    return root;
}

namespace {

// Paths of objects and components inside the saved tree.
class SaveContext final : public FieldWriteContext {
public:
    SaveContext(const ComponentRegistry& registry, std::vector<const GameObject*> roots, bool templateRoot)
        : FieldWriteContext(registry), m_Roots(std::move(roots)), m_TemplateRoot(templateRoot) {}

    // Climbs from the object to the nearest saved root, then builds the path back down. For a Row
    // in a List under the root Page, the chain is Row, List; a template path joins List and Row,
    // while a scene path starts with Page. The template's root itself gives an empty path, written
    // as ".".
    std::string ObjectPath(const GameObject& object) override {
        std::vector<const GameObject*> chain;
        const GameObject* at = &object;
        while (at && !IsRoot(at)) {
            chain.push_back(at);
            at = at->Parent();
        }
        // A null `at` means the climb passed the top without meeting a saved root.
        if (!at || object.IsDestroyed()) {
            throw FieldValueError("refers to \"" + object.Path() + "\", which is not among the saved objects");
        }
        std::string path = m_TemplateRoot ? std::string() : at->Name();
        // A template has a single root, so only scene roots can have namesakes.
        if (!m_TemplateRoot) CheckFirstOfName(*at, nullptr);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            CheckFirstOfName(**it, (*it)->Parent());
            path = ChildPath(path, (*it)->Name());
        }
        return path.empty() ? "." : path;
    }
    // Loading takes the first match on the object, so only that one can be saved. With two
    // matching components the first returns the path and the second throws.
    std::string ComponentPath(const Component& component, const ComponentMatcher& match) override {
        const GameObject& object = component.GetGameObject();
        std::string path = ObjectPath(object);
        for (const auto& candidate : object.Components()) {
            if (candidate->IsDestroyed() || !match.matches(*candidate)) continue;
            if (candidate.get() == &component) return path;
            break;
        }
        throw FieldValueError("refers to a " + std::string(match.typeName) + " of \"" + object.Path() +
                              "\" that is not the object's first one, which a path cannot tell apart");
    }
    std::string AssetAddress(const void* converted, const AssetTypeInfo& type) override {
        std::string address = Registry().AddressOfConverted(converted);
        if (address.empty()) throw FieldValueError("holds " + type.name + " that was not loaded by address");
        return address;
    }

    std::vector<ContentProblem> problems;

private:
    bool IsRoot(const GameObject* object) const {
        for (auto* root : m_Roots) {
            if (root == object) return true;
        }
        return false;
    }
    // Paths find the first object of a name, so a later namesake cannot be referred to.
    void CheckFirstOfName(const GameObject& object, const GameObject* parent) const {
        // A null parent means the object is a root, to be compared with the other saved roots in
        // their order.
        const GameObject* first = nullptr;
        if (parent) {
            for (const auto& sibling : parent->Children()) {
                if (!sibling->IsDestroyed() && sibling->Name() == object.Name()) {
                    first = sibling.get();
                    break;
                }
            }
        } else {
            for (auto* root : m_Roots) {
                if (root->Name() == object.Name()) {
                    first = root;
                    break;
                }
            }
        }
        if (first != &object) {
            throw FieldValueError("refers to \"" + object.Path() +
                                  "\", which a path cannot reach: an earlier sibling has the same name");
        }
    }

    std::vector<const GameObject*> m_Roots;
    bool m_TemplateRoot;
};

// Failures are caught field by field, so one save reports them all. A failed field is missing from
// the result, so the caller must check `problems` before using it.
ComponentDesc SaveComponent(Component& component, const ComponentTypeInfo& type, SaveContext& context,
                            const std::string& path) {
    ComponentDesc desc{type.name, Json::object()};
    for (const auto& field : type.fields) {
        try {
            desc.fields[field.name] = field.write(component, context);
        } catch (const std::exception& e) {
            context.problems.push_back({"", path, type.name + "." + field.name, e.what()});
        }
    }
    return desc;
}

ObjectDesc SaveObject(GameObject& object, SaveContext& context, const std::string& parentPath) {
    ObjectDesc desc;
    desc.name = object.Name();
    desc.active = object.ActiveSelf();
    std::string path = ChildPath(parentPath, object.Name());
    for (const auto& component : object.Components()) {
        if (component->IsDestroyed()) continue;
        const ComponentTypeInfo* type = context.Registry().TypeOf(*component);
        if (!type) {
            const Component& unregistered = *component;
            context.problems.push_back(
                {"", path, "", "the component type " + TypeName(typeid(unregistered)) + " is not registered"});
            continue;
        }
        ComponentDesc saved = SaveComponent(*component, *type, context, path);
        if (component.get() == &object.GetTransform()) {
            // The placement has its own slot in the description and is kept out of the component
            // list.
            desc.transform = std::move(saved);
        } else {
            desc.components.push_back(std::move(saved));
        }
    }
    for (const auto& child : object.Children()) {
        if (!child->IsDestroyed() && !child->IsGenerated()) desc.children.push_back(SaveObject(*child, context, path));
    }
    return desc;
}

}  // namespace

Json SaveTemplate(GameObject& root) {
    SaveContext context(ComponentRegistry::Current(), {&root}, true);
    ObjectDesc desc = SaveObject(root, context, {});
    if (!context.problems.empty()) throw ContentError(std::move(context.problems));
    return WriteObjectDesc(desc);
}

Json SaveScene(const Scene& scene) {
    // All roots are gathered before any is saved, so that an object under the first can refer to
    // one under the last.
    std::vector<const GameObject*> roots;
    for (const auto& root : scene.RootObjects()) {
        if (!root->IsDestroyed()) roots.push_back(root.get());
    }
    SaveContext context(ComponentRegistry::Current(), roots, false);
    SceneDesc desc;
    for (const auto& root : scene.RootObjects()) {
        if (!root->IsDestroyed()) desc.roots.push_back(SaveObject(*root, context, {}));
    }
    if (!context.problems.empty()) throw ContentError(std::move(context.problems));
    return WriteSceneDesc(desc);
}

}  // namespace engine
