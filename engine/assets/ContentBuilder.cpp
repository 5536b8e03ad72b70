/*
 * Checks described object trees and builds game objects from them. CheckContentTree runs the field
 * readers with no target, gathering problems and the assets the fields refer to;
 * CheckReferencedAssets then compares those references with what was loaded. BuildContentTree runs
 * the same readers on real components, so the two passes differ mainly in their FieldReadContext:
 * one only tests that a reference resolves, the other returns the object, component or asset.
 * Building looks up component types without testing the result, so a tree has to pass
 * CheckContentTree with the same registry first.
 */
#include "engine/assets/ContentBuilder.h"

#include <algorithm>
#include <unordered_map>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// The type assumed for an object that describes no transform. CreateObjects attaches nothing for
// it and uses the transform the new object already has.
constexpr std::string_view kPlainTransform = "Transform";

std::string_view TransformType(const ObjectDesc& object) {
    return object.transform ? std::string_view(object.transform->type) : kPlainTransform;
}

// Resolves paths of names over the described tree, and gives each object's path.
class DescTree {
public:
    // The index is keyed by the addresses of the descriptions, so the tree must outlive this
    // object and its vectors must not change meanwhile.
    explicit DescTree(const ContentTree& tree) : m_Tree(tree) {
        for (const auto& root : m_Tree.roots) Index(root, {});
    }

    // Walks one name per level and returns null when a step fails. Under TemplateRoot, "." is the
    // root and other paths start among its children, so "Body/Arm" means the root's child Body,
    // then Arm; otherwise the first name is that of a root. Among siblings with the same name the
    // first one wins.
    const ObjectDesc* Find(std::string_view path) const {
        const std::vector<ObjectDesc>* level = &m_Tree.roots;
        const ObjectDesc* at = nullptr;
        if (m_Tree.pathRoot == PathRoot::TemplateRoot) {
            if (m_Tree.roots.empty()) return nullptr;
            at = &m_Tree.roots.front();
            if (path == ".") return at;
            level = &at->children;
        }
        std::size_t start = 0;
        while (true) {
            std::size_t end = path.find('/', start);
            std::string_view name =
                path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
            // Rejects an empty path and a leading, doubled or trailing slash. For "A/" the first
            // pass finds A and sets start to 2, the length of the path, where substr still gives
            // an empty name.
            if (name.empty()) return nullptr;
            auto found =
                std::find_if(level->begin(), level->end(), [&](const ObjectDesc& o) { return o.name == name; });
            if (found == level->end()) return nullptr;
            at = &*found;
            level = &at->children;
            if (end == std::string_view::npos) return at;
            start = end + 1;
        }
    }

    // Throws std::out_of_range for a description that is not part of this tree.
    const std::string& PathOf(const ObjectDesc* object) const { return m_Paths.at(object); }

    template <class Visit>
    void ForEach(Visit&& visit) const {
        for (const auto& root : m_Tree.roots) Walk(root, visit);
    }

private:
    template <class Visit>
    void Walk(const ObjectDesc& object, Visit& visit) const {
        // Parents are visited before their children, so problems are reported in document order.
        visit(object, PathOf(&object));
        for (const auto& child : object.children) Walk(child, visit);
    }
    void Index(const ObjectDesc& object, const std::string& parentPath) {
        std::string path = ChildPath(parentPath, object.name);
        for (const auto& child : object.children) Index(child, path);
        // The path is moved into the map only after the children have used it as their parent
        // path.
        m_Paths.emplace(&object, std::move(path));
    }

    const ContentTree& m_Tree;
    std::unordered_map<const ObjectDesc*, std::string> m_Paths;
};

std::string NoObjectMessage(std::string_view path) {
    return "no object at the path \"" + std::string(path) + "\"";
}

std::string NoComponentMessage(const ComponentRegistry& registry, std::string_view path,
                               const ComponentMatcher& match) {
    // A component can be asked for by a type that is not registered; the matcher's own type name
    // then stands in for the registered one.
    const ComponentTypeInfo* type = registry.FindType(std::type_index(*match.type));
    return "the object \"" + std::string(path) + "\" has no " + (type ? type->name : std::string(match.typeName));
}

// Checks references against the described tree and gives null for every one.
class CheckingContext final : public FieldReadContext {
public:
    CheckingContext(const ComponentRegistry& registry, const DescTree& tree, std::vector<AssetReference>& assets)
        : FieldReadContext(registry), m_Tree(tree), m_Assets(assets) {}

    // CheckComponent sets these two before each read, so that ResolveAsset can record which field
    // asked for the asset.
    std::string objectPath;
    std::string field;

    std::shared_ptr<GameObject> ResolveObject(std::string_view path) override {
        // Null here means that the path was found. The reader has no target during checking, so
        // the null is not stored in a component.
        if (!m_Tree.Find(path)) throw FieldValueError(NoObjectMessage(path));
        return nullptr;
    }
    std::shared_ptr<Component> ResolveComponent(std::string_view path, const ComponentMatcher& match) override {
        const ObjectDesc* object = m_Tree.Find(path);
        if (!object) throw FieldValueError(NoObjectMessage(path));
        // The transform is tried before the components, as in BuildingContext, so both passes
        // accept the same references.
        if (Matches(TransformType(*object), match)) return nullptr;
        for (const auto& component : object->components) {
            if (Matches(component.type, match)) return nullptr;
        }
        throw FieldValueError(NoComponentMessage(Registry(), path, match));
    }
    std::shared_ptr<void> ResolveAsset(std::string_view address, const AssetTypeInfo& type) override {
        if (address.empty()) throw FieldValueError("an asset address may not be empty");
        // Only noted here: whether the asset exists and has a fitting kind is left to
        // CheckReferencedAssets. The entry keeps a pointer to `type`, which must outlive the
        // returned list.
        m_Assets.push_back({std::string(address), &type, objectPath, field});
        return nullptr;
    }

private:
    // A description holds only a type name, so the match is tested on the instance kept in the
    // registry as the type's probe. RegisterAbstract creates no probe, and a type without one
    // matches nothing.
    bool Matches(std::string_view typeName, const ComponentMatcher& match) const {
        const ComponentTypeInfo* type = Registry().FindType(typeName);
        return type && type->probe && match.matches(*type->probe);
    }

    const DescTree& m_Tree;
    std::vector<AssetReference>& m_Assets;
};

// `placement` tells whether the description came from "transform" or from the components list. A
// type that is wrong for its place gives one problem and its fields are not read, while a bad
// field does not stop the check of the others.
void CheckComponent(const ComponentDesc& component, bool placement, const ComponentRegistry& registry,
                    CheckingContext& context, const std::string& file, const std::string& path,
                    const std::string& where, std::vector<ContentProblem>& problems) {
    const ComponentTypeInfo* type = registry.FindType(component.type);
    if (!type) {
        problems.push_back({file, path, where, "unknown component type \"" + component.type + "\""});
        return;
    }
    if (!type->factory) {
        problems.push_back({file, path, where, "\"" + component.type + "\" is an abstract type and cannot be added"});
        return;
    }
    if (placement && !type->isTransform) {
        problems.push_back({file, path, where, "\"" + component.type + "\" is not a placement component"});
        return;
    }
    if (!placement && type->isTransform) {
        problems.push_back(
            {file, path, where, "\"" + component.type + "\" is a placement component: it goes in \"transform\""});
        return;
    }
    for (const auto& [name, value] : component.fields.items()) {
        std::string fieldName = component.type + "." + name;
        const FieldInfo* field = type->FindField(name);
        if (!field) {
            problems.push_back({file, path, fieldName, "unknown field of " + component.type});
            continue;
        }
        context.objectPath = path;
        context.field = fieldName;
        try {
            // With a null target the value is decoded and run through the field's check but not
            // stored. Property setters are not called either, so an error thrown by a setter
            // appears only in BuildContentTree.
            field->read(nullptr, value, context);
        } catch (const std::exception& e) {
            problems.push_back({file, path, fieldName, e.what()});
        }
    }
}

}  // namespace

std::vector<AssetReference> CheckContentTree(const ContentTree& tree, const ComponentRegistry& registry,
                                             std::vector<ContentProblem>& problems) {
    std::vector<AssetReference> assets;
    // Find resolves template paths from the first root alone, so with zero or two roots the check
    // stops here and returns no references.
    if (tree.pathRoot == PathRoot::TemplateRoot && tree.roots.size() != 1) {
        problems.push_back({tree.file, "", "", "a template has exactly one root object"});
        return assets;
    }
    DescTree descs(tree);
    CheckingContext context(registry, descs, assets);
    descs.ForEach([&](const ObjectDesc& object, const std::string& path) {
        if (object.transform) {
            CheckComponent(*object.transform, true, registry, context, tree.file, path, "transform", problems);
        }
        for (std::size_t i = 0; i < object.components.size(); ++i) {
            CheckComponent(object.components[i], false, registry, context, tree.file, path,
                           "components[" + std::to_string(i) + "]", problems);
        }
    });
    // An address used by several fields is listed once for each use.
    return assets;
}

void CheckReferencedAssets(const std::vector<AssetReference>& references, const LoadedAssets& assets,
                           const std::string& file, std::vector<ContentProblem>& problems) {
    for (const auto& reference : references) {
        auto found = assets.find(reference.address);
        // An entry holding null counts as missing, just like an address that is not in the map.
        if (found == assets.end() || !found->second) {
            problems.push_back(
                {file, reference.objectPath, reference.field, "no asset at the address \"" + reference.address + "\""});
            continue;
        }
        const auto& kinds = reference.type->kinds;
        if (std::find(kinds.begin(), kinds.end(), found->second->Kind()) == kinds.end()) {
            problems.push_back({file, reference.objectPath, reference.field,
                                "the asset \"" + reference.address + "\" is " +
                                    std::string(AssetKindName(found->second->Kind())) + ", which cannot be used as " +
                                    reference.type->name});
        }
    }
}

namespace {

struct BuiltObject {
    const ObjectDesc* desc;
    std::shared_ptr<GameObject> object;
    // Parallel to desc->components.
    std::vector<std::shared_ptr<Component>> components;
};

class BuildingContext final : public FieldReadContext {
public:
    // Keeps references to its arguments. The map must be filled, and the objects it points to must
    // stay where they are, before anything is resolved.
    BuildingContext(ComponentRegistry& registry, const DescTree& tree, const LoadedAssets& assets,
                    const std::unordered_map<const ObjectDesc*, BuiltObject*>& built)
        : FieldReadContext(registry), m_Registry(registry), m_Tree(tree), m_Assets(assets), m_Built(built) {}

    std::shared_ptr<GameObject> ResolveObject(std::string_view path) override { return Built(path).object; }
    std::shared_ptr<Component> ResolveComponent(std::string_view path, const ComponentMatcher& match) override {
        BuiltObject& built = Built(path);
        Transform& transform = built.object->GetTransform();
        // Tried first because built.components leaves the transform out.
        if (match.matches(transform)) return transform.SharedFromThis<Component>();
        for (auto& component : built.components) {
            if (match.matches(*component)) return component;
        }
        throw FieldValueError(NoComponentMessage(Registry(), path, match));
    }
    std::shared_ptr<void> ResolveAsset(std::string_view address, const AssetTypeInfo& type) override {
        auto found = m_Assets.find(std::string(address));
        if (found == m_Assets.end() || !found->second) {
            throw FieldValueError("no asset at the address \"" + std::string(address) + "\"");
        }
        return m_Registry.ConvertAsset(found->second, type);
    }

private:
    BuiltObject& Built(std::string_view path) {
        const ObjectDesc* desc = m_Tree.Find(path);
        // A path that leads nowhere and a description that was not built both end up as end(), so
        // one test covers them.
        auto found = desc ? m_Built.find(desc) : m_Built.end();
        if (found == m_Built.end()) throw FieldValueError(NoObjectMessage(path));
        return *found->second;
    }

    ComponentRegistry& m_Registry;
    const DescTree& m_Tree;
    const LoadedAssets& m_Assets;
    const std::unordered_map<const ObjectDesc*, BuiltObject*>& m_Built;
};

// Adds an entry for the object and then for its descendants, parents first. Each component type
// must be registered and have a factory, as the lookups are dereferenced unchecked.
void CreateObjects(const ObjectDesc& desc, const std::shared_ptr<GameObject>& object, const ComponentRegistry& registry,
                   std::vector<BuiltObject>& built) {
    BuiltObject entry{&desc, object, {}};
    if (desc.transform && desc.transform->type != kPlainTransform) {
        // BuildContentTree later sets the described fields on GetTransform(), and the readers cast
        // it to the described type, so this component has to be the object's transform by then.
        object->AttachComponent(registry.FindType(desc.transform->type)->factory());
    }
    for (const auto& component : desc.components) {
        auto made = registry.FindType(component.type)->factory();
        object->AttachComponent(made);
        // Kept in description order, because BuildContentTree pairs components with their
        // descriptions by index.
        entry.components.push_back(std::move(made));
    }
    built.push_back(std::move(entry));
    for (const auto& child : desc.children) {
        auto childObject = GameObject::Create(child.name, *object);
        // The root is inactive while the tree is built, so this runs nothing yet.
        childObject->SetActive(child.active);
        CreateObjects(child, childObject, registry, built);
    }
}

// `component` must be an instance of `type`, since the readers cast without checking. Errors are
// collected and the remaining fields still applied, so a component can be left partly set;
// BuildContentTree then discards the whole tree.
void ApplyFields(const ComponentDesc& desc, Component& component, const ComponentTypeInfo& type,
                 BuildingContext& context, const std::string& file, const std::string& path,
                 std::vector<ContentProblem>& problems) {
    for (const auto& [name, value] : desc.fields.items()) {
        const FieldInfo* field = type.FindField(name);
        if (!field) {
            problems.push_back({file, path, desc.type + "." + name, "unknown field of " + desc.type});
            continue;
        }
        try {
            field->read(&component, value, context);
        } catch (const std::exception& e) {
            problems.push_back({file, path, desc.type + "." + name, e.what()});
        }
    }
}

}  // namespace

std::vector<std::shared_ptr<GameObject>> BuildContentTree(const ContentTree& tree, ComponentRegistry& registry,
                                                          const LoadedAssets& assets, const BuildPlacement& placement) {
    DescTree descs(tree);
    std::vector<std::shared_ptr<GameObject>> roots;
    // Every object and component exists before any field is set, so references may point
    // anywhere in the tree.
    std::vector<BuiltObject> built;
    for (const auto& root : tree.roots) {
        std::shared_ptr<GameObject> object;
        // With worldPositionStays the root is not created under the parent but in the given scene,
        // or with neither, and is moved once its fields are set.
        if (placement.parent && !placement.worldPositionStays) {
            object = GameObject::Create(root.name, *placement.parent);
        } else if (placement.scene) {
            object = GameObject::Create(root.name, *placement.scene);
        } else {
            object = GameObject::Create(root.name);
        }
        // Inactive while being built: no Awake or OnEnable runs before the fields are set.
        object->SetActive(false);
        roots.push_back(object);
        CreateObjects(root, object, registry, built);
    }

    std::unordered_map<const ObjectDesc*, BuiltObject*> byDesc;
    // Pointers into `built` are taken only now that it has its final size; adding an entry later
    // could move the elements and leave the pointers dangling.
    for (auto& entry : built) byDesc.emplace(entry.desc, &entry);
    BuildingContext context(registry, descs, assets, byDesc);
    std::vector<ContentProblem> problems;
    // Fields are set parent before child, and on each object the transform before the components,
    // which is also the order in which property setters run.
    for (auto& entry : built) {
        const std::string& path = descs.PathOf(entry.desc);
        if (entry.desc->transform) {
            ApplyFields(*entry.desc->transform, entry.object->GetTransform(),
                        *registry.FindType(entry.desc->transform->type), context, tree.file, path, problems);
        }
        for (std::size_t i = 0; i < entry.components.size(); ++i) {
            const ComponentDesc& desc = entry.desc->components[i];
            ApplyFields(desc, *entry.components[i], *registry.FindType(desc.type), context, tree.file, path, problems);
        }
    }
    if (!problems.empty()) {
        // The unfinished roots are destroyed before the throw, so the caller gets the full list of
        // problems and no partly built objects.
        for (auto& root : roots) DestroyImmediate(root.get());
        throw ContentError(std::move(problems));
    }

    if (placement.parent && placement.worldPositionStays) {
        // Done after the fields are set, so that the position to be kept is the described one, and
        // while the roots are still inactive.
        for (auto& root : roots) root->SetParent(placement.parent, true);
    }
    for (std::size_t i = 0; i < roots.size(); ++i) {
        // Activating one root can run component code that destroys a later one, hence the test on
        // each pass. Such a root still appears in the returned list, which keeps one entry per
        // described root in the same order.
        if (!roots[i]->IsDestroyed()) roots[i]->SetActive(tree.roots[i].active);
    }
    return roots;
}

}  // namespace engine
