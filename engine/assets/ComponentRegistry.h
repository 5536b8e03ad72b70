// The component registry: for every component type that scenes and templates may hold, its
// name, a factory and the table of its serialisable fields; the enumerations those fields
// use, by name; the asset types that asset references turn into (a picture into a sprite);
// and the configuration record types. Each library registers its own types through one
// explicit call (RegisterUiComponentTypes(registry), ...) that the application makes; nothing
// registers itself at static initialisation. Game code registers a type next to it, with
// ComponentTypeBuilder.h included:
//
//     registry.Register<UIPrivacyPopup>("UIPrivacyPopup").Base<UIBasePage>()
//         .Field("agreeButton", &UIPrivacyPopup::agreeButton);
//
// Registration happens on the main thread before loading starts; after that the registry is
// only read, and reading (validation, decoding) may happen on a scene-preparing thread. The
// converted-asset cache is main thread only. One registry is a service of the Application.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/FieldContext.h"
#include "engine/json/Json.h"

namespace engine {

class Application;
class AssetFolder;
class Component;
class ComponentRegistry;

// One serialisable field of a component type. `read` decodes the JSON value and, when a
// component is given, stores it (a null component only validates); `write` gives the value
// as data; `copy` copies the value from one live component to another, remapping references.
// Every function throws FieldValueError for a value it cannot take.
struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<void(Component* target, const Json& value, FieldReadContext& context)> read;
    std::function<Json(Component& source, FieldWriteContext& context)> write;
    std::function<void(Component& source, Component& target, FieldCopyContext& context)> copy;
};

struct ComponentTypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    // Null for an abstract type, whose fields only serve the types derived from it.
    std::function<std::shared_ptr<Component>()> factory;
    // Base fields first, in registration order.
    std::vector<FieldInfo> fields;
    // A placement component: it replaces an object's Transform instead of being added.
    bool isTransform = false;
    // A default instance, never attached, that answers "is this type a T" without an object.
    std::shared_ptr<Component> probe;

    const FieldInfo* FindField(std::string_view fieldName) const;
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, long long>> values;
};

struct AssetTypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<AssetKind> kinds;
    std::function<std::shared_ptr<void>(const std::shared_ptr<Asset>&)> convert;
    // Optional, thread-safe: throws when the asset would not convert (a clip or skeleton
    // that does not decode), so that a document's check finds it before anything is built.
    // `pictures`, when given, is the folder where the pictures that the asset names inside
    // it (a skeleton's slots) must be found; null skips them.
    std::function<void(const std::shared_ptr<Asset>&, const AssetFolder* pictures)> check;
};

struct ConfigTypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    // Throws FieldValueError naming the member path for a document that does not fit,
    // unknown members included.
    std::function<std::shared_ptr<void>(const Json& data)> decode;
    std::function<Json(const void* record)> encode;
};

template <class T>
class ComponentTypeBuilder;

class ComponentRegistry {
public:
    // Knows the plain Transform from the start (every object has one), and the asset type
    // ObjectTemplate (ContentLoader.h), so that fields may hold templates.
    ComponentRegistry();
    ~ComponentRegistry();
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // A concrete component type with a default constructor. Throws std::logic_error when the
    // name or the C++ type is registered already.
    // NOTE: one instance is made here and kept unattached (the probe), so the constructor must
    // not reach for the scene or the application; set-up belongs in Awake.
    template <class T>
    ComponentTypeBuilder<T> Register(std::string name);
    // A base type that only contributes its fields to the types derived from it.
    template <class T>
    ComponentTypeBuilder<T> RegisterAbstract(std::string name);

    // The names of an enumeration's values, as fields store them.
    template <class E>
    void RegisterEnum(std::string name, std::vector<std::pair<std::string, E>> values) {
        EnumInfo info{std::move(name), {}};
        for (auto& [valueName, value] : values) info.values.emplace_back(valueName, static_cast<long long>(value));
        AddEnum(std::type_index(typeid(E)), std::move(info));
    }

    // What an asset reference of type T is made from: files of the given kinds, converted on
    // the main thread when an object is built. Converted assets are kept per address.
    // `check`, when given, is AssetTypeInfo::check.
    template <class T>
    void RegisterAssetType(std::string name, std::vector<AssetKind> kinds,
                           std::function<std::shared_ptr<T>(const std::shared_ptr<Asset>&)> convert,
                           std::function<void(const std::shared_ptr<Asset>&, const AssetFolder*)> check = {}) {
        AssetTypeInfo info{std::move(name), std::type_index(typeid(T)), std::move(kinds),
                           [convert = std::move(convert)](
                               const std::shared_ptr<Asset>& asset) -> std::shared_ptr<void> { return convert(asset); },
                           std::move(check)};
        AddAssetType(std::move(info));
    }

    // A configuration record type (declared with ORCHARD_RECORD), registered through
    // RegisterConfigType in ConfigAsset.h, which brings in the record reader.
    void AddConfigType(ConfigTypeInfo info);

    const ComponentTypeInfo* FindType(std::string_view name) const;
    const ComponentTypeInfo* FindType(std::type_index type) const;
    // The registered type of a live component (its most derived registered class), or null.
    const ComponentTypeInfo* TypeOf(const Component& component) const;
    const EnumInfo* FindEnum(std::type_index type) const;
    const AssetTypeInfo* FindAssetType(std::type_index type) const;
    const ConfigTypeInfo* FindConfigType(std::string_view name) const;
    const ConfigTypeInfo* FindConfigType(std::type_index type) const;
    // Every registered component type, in registration order.
    std::vector<const ComponentTypeInfo*> Types() const;

    // The converted form of an asset for an asset type, made once per address. Main thread.
    std::shared_ptr<void> ConvertAsset(const std::shared_ptr<Asset>& asset, const AssetTypeInfo& type);
    // The address a converted asset was made from, or empty when it did not come from here.
    std::string AddressOfConverted(const void* converted) const;

    // Provides a registry as the application's service and returns it.
    static ComponentRegistry& Install(Application& app);
    // The current application's registry; throws std::logic_error when none is installed.
    static ComponentRegistry& Current();

    // Used by the builders.
    ComponentTypeInfo& AddType(ComponentTypeInfo info);
    void AddEnum(std::type_index type, EnumInfo info);
    void AddAssetType(AssetTypeInfo info);

private:
    std::vector<std::unique_ptr<ComponentTypeInfo>> m_Types;
    std::map<std::type_index, EnumInfo> m_Enums;
    std::vector<AssetTypeInfo> m_AssetTypes;
    std::vector<ConfigTypeInfo> m_ConfigTypes;

    struct Converted {
        std::weak_ptr<void> value;
        std::string address;
    };
    // Keyed by asset type name and address.
    std::map<std::pair<std::string, std::string>, std::weak_ptr<void>> m_Converted;
    std::map<const void*, Converted> m_ConvertedAddresses;
};

}  // namespace engine
