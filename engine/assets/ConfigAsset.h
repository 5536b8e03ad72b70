// Configuration assets: JSON documents {"type": "<registered name>", "data": {...}} whose
// data is a record type declared with ORCHARD_RECORD and registered by name:
//
//     RegisterConfigType<TreeConfig>(registry, "TreeConfig");
//     std::shared_ptr<const TreeConfig> tree = co_await LoadConfigAsync<TreeConfig>("Assets/.../TreeConfig.asset");
//
// Reading is strict: a member the record does not have, or a value of the wrong type, fails
// with a ContentError naming the file and the member's path. Members left out keep the
// record's defaults. Loads are main thread only; decoding itself is thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneFormat.h"
#include "engine/core/Services.h"
#include "engine/json/JsonErrors.h"
#include "engine/json/Record.h"

namespace engine {

namespace config_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using element = T;
};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
    using element = T;
};

// Appends the paths of members that no field of the record names, at every depth.
template <class T>
void FindUnknownMembers(const Json& value, const std::string& path, std::vector<std::string>& unknown) {
    if constexpr (json_detail::Record<T>) {
        if (!value.is_object()) return;  // the record reader reports the type
        T probe{};
        std::set<std::string, std::less<>> names;
        OrchardVisitFields(probe, [&](const char* name, auto& field) {
            names.insert(name);
            auto member = value.find(name);
            if (member != value.end()) {
                FindUnknownMembers<std::remove_cvref_t<decltype(field)>>(
                    *member, path.empty() ? name : path + "." + name, unknown);
            }
        });
        for (const auto& [key, member] : value.items()) {
            if (!names.count(key)) unknown.push_back(path.empty() ? key : path + "." + key);
        }
    } else if constexpr (IsVector<T>::value) {
        if (!value.is_array()) return;
        for (std::size_t i = 0; i < value.size(); ++i) {
            FindUnknownMembers<typename IsVector<T>::element>(value[i], path + "[" + std::to_string(i) + "]", unknown);
        }
    } else if constexpr (IsOptional<T>::value) {
        FindUnknownMembers<typename IsOptional<T>::element>(value, path, unknown);
    }
}

}  // namespace config_detail

template <class T>
void RegisterConfigType(ComponentRegistry& registry, std::string name) {
    static_assert(json_detail::Record<T>, "a configuration type is a record declared with ORCHARD_RECORD");
    ConfigTypeInfo info;
    info.name = std::move(name);
    info.type = std::type_index(typeid(T));
    info.decode = [](const Json& data) -> std::shared_ptr<void> {
        std::vector<std::string> unknown;
        config_detail::FindUnknownMembers<T>(data, {}, unknown);
        if (!unknown.empty()) throw FieldValueError(unknown.front() + ": unknown member");
        try {
            return std::make_shared<T>(FromJson<T>(data));
        } catch (const JsonDecodeError& e) {
            throw FieldValueError(e.what());
        }
    };
    info.encode = [](const void* record) { return ToJson(*static_cast<const T*>(record)); };
    registry.AddConfigType(std::move(info));
}

// A configuration document read into its registered record type, or a ContentError listing
// what is wrong (the type is unknown or is not `expected` when one is given, the data does
// not fit).
struct ConfigDocument {
    const ConfigTypeInfo* type = nullptr;
    std::shared_ptr<void> record;
};
ConfigDocument ReadConfigDocument(const Json& document, const std::string& file, const ComponentRegistry& registry,
                                  const ConfigTypeInfo* expected = nullptr);

// The document of a record, as a configuration asset stores it.
template <class T>
Json WriteConfigDocument(const ComponentRegistry& registry, const T& record) {
    const ConfigTypeInfo* type = registry.FindConfigType(std::type_index(typeid(T)));
    if (!type) throw std::logic_error("the configuration type " + TypeName(typeid(T)) + " is not registered");
    Json document = Json::object();
    document["type"] = type->name;
    document["data"] = type->encode(&record);
    return document;
}

// Decodes a loaded JSON asset as a configuration of type T; null for a null asset.
std::shared_ptr<void> DecodeConfigAsset(const std::shared_ptr<Asset>& asset, const ComponentRegistry& registry,
                                        const std::type_info& type);

// Null when no file has the address, like any asset; fails with ContentError for a document
// that does not fit and AssetLoadError for one that cannot be read.
template <class T>
Task<std::shared_ptr<const T>> LoadConfigAsync(std::string address) {
    AssetLoader& loader = AssetLoader::Current();
    const ComponentRegistry& registry = ComponentRegistry::Current();
    std::shared_ptr<Asset> asset = co_await loader.LoadAsync(std::move(address));
    co_return std::static_pointer_cast<const T>(DecodeConfigAsset(asset, registry, typeid(T)));
}

// The same from the built-in resources, now ("ProjectSettings").
template <class T>
std::shared_ptr<const T> LoadBuiltinConfig(std::string_view path) {
    std::shared_ptr<Asset> asset = AssetLoader::Current().LoadBuiltin(path);
    return std::static_pointer_cast<const T>(DecodeConfigAsset(asset, ComponentRegistry::Current(), typeid(T)));
}

}  // namespace engine
