/*
 * Turns JSON configuration documents into records of registered types. DecodeConfigAsset finds the
 * type its caller wants and passes the asset's document to ReadConfigDocument, which checks the
 * members around the data and leaves the data itself to the decode function of the type the
 * document names.
 */
#include "engine/assets/ConfigAsset.h"

#include "engine/assets/JsonAsset.h"
#include "engine/core/Services.h"

namespace engine {

ConfigDocument ReadConfigDocument(const Json& document, const std::string& file, const ComponentRegistry& registry,
                                  const ConfigTypeInfo* expected) {
    std::vector<ContentProblem> problems;
    // Throws on each call, so the code after a check can rely on it having passed, and a
    // ContentError from here holds one problem, the first found.
    auto fail = [&](std::string field, std::string message) {
        problems.push_back({file, "", std::move(field), std::move(message)});
        throw ContentError(std::move(problems));
    };
    if (!document.is_object()) fail("", "a configuration asset must be a JSON object");
    for (const auto& [key, value] : document.items()) {
        if (key != "type" && key != "data") fail(key, "unknown member of a configuration asset (expected type, data)");
    }
    auto type = document.find("type");
    if (type == document.end() || !type->is_string())
        fail("type", "a configuration asset needs its \"type\" as a string");
    const ConfigTypeInfo* info = registry.FindConfigType(type->get_ref<const std::string&>());
    if (!info) fail("type", "unknown configuration type \"" + type->get<std::string>() + "\"");
    // Compares entries by address, so `expected` has to come from this same registry.
    if (expected && info != expected) {
        fail("type", "the asset holds a " + info->name + ", not a " + expected->name);
    }
    auto data = document.find("data");
    if (data == document.end()) fail("data", "a configuration asset needs its \"data\"");
    try {
        return {info, info->decode(*data)};
    } catch (const FieldValueError& e) {
        fail("data", e.what());
    }
    return {};
}

std::shared_ptr<void> DecodeConfigAsset(const std::shared_ptr<Asset>& asset, const ComponentRegistry& registry,
                                        const std::type_info& type) {
    // A null asset gives null even for an unregistered type, as this comes before the lookup.
    if (!asset) return nullptr;
    const ConfigTypeInfo* expected = registry.FindConfigType(std::type_index(type));
    if (!expected) throw std::logic_error("the configuration type " + TypeName(type) + " is not registered");
    if (asset->Kind() != AssetKind::Json) {
        throw AssetLoadError("the configuration asset \"" + asset->Address() + "\" is " +
                             std::string(AssetKindName(asset->Kind())) + ", not a JSON document");
    }
    // The kind check above is what makes this cast valid.
    return ReadConfigDocument(static_cast<const JsonAsset&>(*asset).Document(), asset->Address(), registry, expected)
        .record;
}

}  // namespace engine
