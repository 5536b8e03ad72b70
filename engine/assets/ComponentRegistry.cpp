/*
 * Holds the tables that describe component, enumeration, asset and configuration types, and
 * converts loaded assets into the objects that fields refer to. The Add functions fill the tables
 * and reject duplicates with std::logic_error; the Find functions search them and give null when
 * nothing matches. ConvertAsset() applies a registered converter and records the result in two
 * maps, one to reuse it and one from which AddressOfConverted() gets back its address.
 */
#include "engine/assets/ComponentRegistry.h"

#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/assets/ContentLoader.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Services.h"
#include "engine/core/Transform.h"

namespace engine {

const FieldInfo* ComponentTypeInfo::FindField(std::string_view fieldName) const {
    for (const auto& field : fields) {
        if (field.name == fieldName) return &field;
    }
    return nullptr;
}

ComponentRegistry::ComponentRegistry() {
    Register<Transform>("Transform")
        .Property("localPosition", &Transform::LocalPosition, &Transform::SetLocalPosition)
        .Property("localEulerAngles", &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles)
        .Property("localScale", &Transform::LocalScale, &Transform::SetLocalScale);
    RegisterAbstract<Behaviour>("Behaviour").Property("enabled", &Behaviour::Enabled, &Behaviour::SetEnabled);
    RegisterTemplateAssetType(*this);
}

ComponentRegistry::~ComponentRegistry() = default;

ComponentTypeInfo& ComponentRegistry::AddType(ComponentTypeInfo info) {
    // Both the name and the C++ type must be unique, because FindType() searches by either and
    // stops at its first match.
    if (FindType(info.name)) throw std::logic_error("the component type \"" + info.name + "\" is registered twice");
    if (const auto* same = FindType(info.type)) {
        throw std::logic_error("\"" + info.name + "\" names a C++ type that is registered already as \"" + same->name +
                               "\"");
    }
    // Each entry has its own allocation, so the reference returned here and pointers from
    // FindType() stay valid while the vector grows.
    m_Types.push_back(std::make_unique<ComponentTypeInfo>(std::move(info)));
    return *m_Types.back();
}

void ComponentRegistry::AddEnum(std::type_index type, EnumInfo info) {
    if (m_Enums.count(type)) throw std::logic_error("the enumeration \"" + info.name + "\" is registered twice");
    m_Enums.emplace(type, std::move(info));
}

void ComponentRegistry::AddAssetType(AssetTypeInfo info) {
    if (FindAssetType(info.type)) throw std::logic_error("the asset type \"" + info.name + "\" is registered twice");
    // Entries are stored by value, so a pointer from FindAssetType() can dangle once another type
    // is added; finish registering before keeping one.
    m_AssetTypes.push_back(std::move(info));
}

void ComponentRegistry::AddConfigType(ConfigTypeInfo info) {
    if (FindConfigType(info.name) || FindConfigType(info.type)) {
        throw std::logic_error("the configuration type \"" + info.name + "\" is registered twice");
    }
    m_ConfigTypes.push_back(std::move(info));
}

const ComponentTypeInfo* ComponentRegistry::FindType(std::string_view name) const {
    for (const auto& type : m_Types) {
        if (type->name == name) return type.get();
    }
    return nullptr;
}

const ComponentTypeInfo* ComponentRegistry::FindType(std::type_index type) const {
    for (const auto& info : m_Types) {
        if (info->type == type) return info.get();
    }
    return nullptr;
}

const ComponentTypeInfo* ComponentRegistry::TypeOf(const Component& component) const {
    // The match is on the exact class: a component of an unregistered class gives null even when
    // its base class is registered.
    return FindType(std::type_index(typeid(component)));
}

const EnumInfo* ComponentRegistry::FindEnum(std::type_index type) const {
    auto found = m_Enums.find(type);
    return found == m_Enums.end() ? nullptr : &found->second;
}

const AssetTypeInfo* ComponentRegistry::FindAssetType(std::type_index type) const {
    for (const auto& info : m_AssetTypes) {
        if (info.type == type) return &info;
    }
    return nullptr;
}

const ConfigTypeInfo* ComponentRegistry::FindConfigType(std::string_view name) const {
    for (const auto& info : m_ConfigTypes) {
        if (info.name == name) return &info;
    }
    return nullptr;
}

const ConfigTypeInfo* ComponentRegistry::FindConfigType(std::type_index type) const {
    for (const auto& info : m_ConfigTypes) {
        if (info.type == type) return &info;
    }
    return nullptr;
}

std::vector<const ComponentTypeInfo*> ComponentRegistry::Types() const {
    std::vector<const ComponentTypeInfo*> types;
    for (const auto& type : m_Types) types.push_back(type.get());
    return types;
}

std::shared_ptr<void> ComponentRegistry::ConvertAsset(const std::shared_ptr<Asset>& asset, const AssetTypeInfo& type) {
    if (!asset) return nullptr;
    // The type name is part of the key because one asset may be converted into several types, each
    // with its own object.
    auto key = std::make_pair(type.name, asset->Address());
    if (auto found = m_Converted.find(key); found != m_Converted.end()) {
        // The cache holds weak references, so callers share one object only while somebody owns
        // it. After the last owner lets go, the expired entry is dropped and the asset is
        // converted again.
        if (auto alive = found->second.lock()) return alive;
        m_Converted.erase(found);
    }
    auto converted = type.convert(asset);
    // Throws before anything is recorded, so a failed conversion leaves no entry and the next call
    // tries again.
    if (!converted) {
        throw FieldValueError("the asset \"" + asset->Address() + "\" cannot be used as " + type.name);
    }
    m_Converted[key] = converted;
    // Assignment, not emplace: a new object may get the memory address of one that has gone, and
    // emplace would then keep the expired entry.
    m_ConvertedAddresses[converted.get()] = Converted{converted, asset->Address()};
    return converted;
}

// Null, or a pointer that ConvertAsset() did not return, is simply not found and gives an empty
// string.
std::string ComponentRegistry::AddressOfConverted(const void* converted) const {
    auto found = m_ConvertedAddresses.find(converted);
    // An entry whose asset has gone may share its address with a new, unrelated object.
    if (found == m_ConvertedAddresses.end() || found->second.value.expired()) return {};
    return found->second.address;
}

ComponentRegistry& ComponentRegistry::Install(Application& app) {
    auto registry = std::make_shared<ComponentRegistry>();
    app.Services().Provide<ComponentRegistry>(registry);
    return *registry;
}

ComponentRegistry& ComponentRegistry::Current() {
    return Application::Require("ComponentRegistry::Current").Services().Get<ComponentRegistry>();
}

}  // namespace engine
