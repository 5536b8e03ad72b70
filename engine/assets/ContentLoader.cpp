#include "engine/assets/ContentLoader.h"

#include "engine/async/Cancellation.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <unordered_map>

#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/JsonAsset.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Services.h"

namespace engine {
namespace {

ParsedContent CheckTree(ContentTree tree, const ComponentRegistry& registry, std::vector<ContentProblem>& problems) {
    ParsedContent parsed{std::move(tree), {}};
    parsed.assets = CheckContentTree(parsed.tree, registry, problems);
    return parsed;
}

std::set<std::string> Addresses(const ParsedContent& content) {
    std::set<std::string> addresses;
    for (const auto& reference : content.assets) addresses.insert(reference.address);
    return addresses;
}

const JsonAsset& RequireJson(const std::shared_ptr<Asset>& asset, std::string_view what) {
    if (asset->Kind() != AssetKind::Json) {
        throw AssetLoadError(std::string(what) + " \"" + asset->Address() + "\" is " +
                             std::string(AssetKindName(asset->Kind())) + ", not a JSON document");
    }
    return static_cast<const JsonAsset&>(*asset);
}

void ReportUnreadable(const ParsedContent& content, const std::string& address, const std::string& error,
                      std::vector<ContentProblem>& problems) {
    for (const auto& reference : content.assets) {
        if (reference.address == address) {
            problems.push_back({content.tree.file, reference.objectPath, reference.field, error});
        }
    }
}

// Missing assets and assets of the wrong kind, leaving out those already reported unreadable;
// then the assets that would not convert, where their types can tell.
void CheckReadableAssets(const ParsedContent& content, const LoadedAssets& assets,
                         const std::set<std::string>& unreadable, std::vector<ContentProblem>& problems,
                         const AssetFolder* pictures) {
    std::vector<AssetReference> readable;
    for (const auto& reference : content.assets) {
        if (!unreadable.count(reference.address)) readable.push_back(reference);
    }
    CheckReferencedAssets(readable, assets, content.tree.file, problems);
    for (const auto& reference : readable) {
        auto found = assets.find(reference.address);
        if (found == assets.end() || !found->second || !reference.type->check) continue;
        const auto& kinds = reference.type->kinds;
        if (std::find(kinds.begin(), kinds.end(), found->second->Kind()) == kinds.end()) continue;  // reported
        try {
            reference.type->check(found->second, pictures);
        } catch (const std::exception& e) {
            problems.push_back({content.tree.file, reference.objectPath, reference.field, e.what()});
        }
    }
}

// Makes the field forms of the loaded assets now, so that an asset that does not convert
// (a clip that does not decode) fails the load rather than a later instantiation.
std::vector<std::shared_ptr<void>> ConvertReferencedAssets(ComponentRegistry& registry, const ParsedContent& content,
                                                           const LoadedAssets& assets,
                                                           std::vector<ContentProblem>& problems) {
    std::vector<std::shared_ptr<void>> converted;
    for (const auto& reference : content.assets) {
        auto found = assets.find(reference.address);
        if (found == assets.end() || !found->second) continue;
        try {
            converted.push_back(registry.ConvertAsset(found->second, *reference.type));
        } catch (const std::exception& e) {
            problems.push_back({content.tree.file, reference.objectPath, reference.field, e.what()});
        }
    }
    return converted;
}

// Templates by address. The asset loader keeps every document it loaded, so a template
// stays valid while its document is the one the loader holds: a page opened again reuses
// its checked tree and its converted assets.
struct TemplateCache {
    struct Entry {
        std::weak_ptr<Asset> document;
        std::shared_ptr<const ObjectTemplate> loaded;
    };
    std::unordered_map<std::string, Entry> entries;

    static TemplateCache& Of(Application& app) {
        if (auto* cache = app.Services().Find<TemplateCache>()) return *cache;
        auto made = std::make_shared<TemplateCache>();
        app.Services().Provide<TemplateCache>(made);
        return *made;
    }
    std::shared_ptr<const ObjectTemplate> Find(const std::string& address,
                                               const std::shared_ptr<Asset>& document) const {
        auto found = entries.find(address);
        if (found == entries.end() || found->second.document.lock() != document) return nullptr;
        return found->second.loaded;
    }
};

// A load through a loader that may have gone; its going is a cancellation of the load.
Task<std::shared_ptr<Asset>> StartLoad(const std::weak_ptr<AssetLoader>& loader, const std::string& address,
                                       const std::string& loading) {
    auto alive = loader.lock();
    if (!alive) throw OperationCanceledError("the asset loader ended while \"" + loading + "\" was loading");
    return alive->LoadAsync(address);
}

void ThrowIfProblems(std::vector<ContentProblem>& problems) {
    if (!problems.empty()) throw ContentError(std::move(problems));
}

}  // namespace

ParsedContent ParseTemplateDocument(const Json& document, const std::string& file, const ComponentRegistry& registry,
                                    std::vector<ContentProblem>& problems) {
    ContentTree tree{file, PathRoot::TemplateRoot, {}};
    std::size_t before = problems.size();
    tree.roots.push_back(ParseObjectDesc(document, file, problems));
    // Field checks on a tree whose shape is broken would only repeat the same problems.
    if (problems.size() != before) return {std::move(tree), {}};
    return CheckTree(std::move(tree), registry, problems);
}

ParsedContent ParseSceneDocument(const Json& document, const std::string& file, const ComponentRegistry& registry,
                                 std::vector<ContentProblem>& problems) {
    ContentTree tree{file, PathRoot::SceneRoots, {}};
    std::size_t before = problems.size();
    tree.roots = ParseSceneDesc(document, file, problems).roots;
    if (problems.size() != before) return {std::move(tree), {}};
    return CheckTree(std::move(tree), registry, problems);
}

LoadedAssets ReadReferencedAssets(const AssetFolder& folder, const ParsedContent& content,
                                  std::vector<ContentProblem>& problems, const AssetFolder* pictures) {
    LoadedAssets assets;
    std::set<std::string> unreadable;
    for (const auto& address : Addresses(content)) {
        try {
            assets[address] = folder.Read(address);
        } catch (const std::exception& e) {
            ReportUnreadable(content, address, e.what(), problems);
            unreadable.insert(address);
        }
    }
    CheckReadableAssets(content, assets, unreadable, problems, pictures);
    return assets;
}

Task<std::shared_ptr<const ObjectTemplate>> LoadTemplateAsync(std::string address) {
    // NOTE: the loader may go while this waits (removed, or ended with the application), and
    // a load that completed just before can still arrive afterwards. It is held weakly and
    // looked up again before each load; it is never held across a wait, since its pending
    // loads hold this coroutine and the loader would then never go.
    std::weak_ptr<AssetLoader> loader = Application::Require("LoadTemplateAsync").Services().FindShared<AssetLoader>();
    if (loader.expired()) AssetLoader::Current();  // throws, naming the missing service
    ComponentRegistry& registry = ComponentRegistry::Current();
    Task<std::shared_ptr<Asset>> documentLoad = StartLoad(loader, address, address);
    std::shared_ptr<Asset> asset = co_await documentLoad;
    if (!asset) co_return nullptr;
    if (auto cached = TemplateCache::Of(Application::Require("LoadTemplateAsync")).Find(address, asset))
        co_return cached;
    std::vector<ContentProblem> problems;
    ParsedContent parsed =
        ParseTemplateDocument(RequireJson(asset, "the template").Document(), address, registry, problems);
    // The assets are looked at even when the fields have problems, so that one load lists all.
    LoadedAssets assets;
    std::set<std::string> unreadable;
    for (const auto& referenced : Addresses(parsed)) {
        Task<std::shared_ptr<Asset>> load = StartLoad(loader, referenced, address);
        try {
            assets[referenced] = co_await load;
        } catch (const OperationCanceledError&) {
            throw;  // the loader ended under the load: not a fault of the referenced file
        } catch (const std::exception& e) {
            ReportUnreadable(parsed, referenced, e.what(), problems);
            unreadable.insert(referenced);
        }
    }
    // The pictures named inside assets are not read here: that would block the main thread.
    CheckReadableAssets(parsed, assets, unreadable, problems, nullptr);
    ThrowIfProblems(problems);
    auto converted = ConvertReferencedAssets(registry, parsed, assets, problems);
    ThrowIfProblems(problems);
    auto loaded =
        std::make_shared<const ObjectTemplate>(std::move(parsed.tree), std::move(assets), std::move(converted));
    TemplateCache::Of(Application::Require("LoadTemplateAsync")).entries[address] = {asset, loaded};
    co_return loaded;
}

std::shared_ptr<const ObjectTemplate> LoadBuiltinTemplate(std::string_view path) {
    AssetLoader& loader = AssetLoader::Current();
    ComponentRegistry& registry = ComponentRegistry::Current();
    std::shared_ptr<Asset> asset = loader.LoadBuiltin(path);
    if (!asset) return nullptr;
    std::vector<ContentProblem> problems;
    ParsedContent parsed =
        ParseTemplateDocument(RequireJson(asset, "the template").Document(), asset->Address(), registry, problems);
    LoadedAssets assets = ReadReferencedAssets(loader.Builtin(), parsed, problems, &loader.Addressable());
    ThrowIfProblems(problems);
    auto converted = ConvertReferencedAssets(registry, parsed, assets, problems);
    ThrowIfProblems(problems);
    return std::make_shared<const ObjectTemplate>(std::move(parsed.tree), std::move(assets), std::move(converted));
}

void RegisterTemplateAssetType(ComponentRegistry& registry) {
    const ComponentRegistry* checking = &registry;
    registry.RegisterAssetType<ObjectTemplate>(
        "ObjectTemplate", {AssetKind::Json},
        [](const std::shared_ptr<Asset>& asset) -> std::shared_ptr<ObjectTemplate> {
            auto* document = dynamic_cast<const JsonAsset*>(asset.get());
            if (!document) return nullptr;
            // The templates being made on this thread, outermost first: a cycle would never end.
            thread_local std::vector<std::string> making;
            const std::string& address = asset->Address();
            if (std::find(making.begin(), making.end(), address) != making.end()) {
                throw FieldValueError("the template \"" + address + "\" refers to itself through its fields");
            }
            making.push_back(address);
            struct Done {
                ~Done() { making.pop_back(); }
            } done;
            ComponentRegistry& registry = ComponentRegistry::Current();
            AssetLoader& loader = AssetLoader::Current();
            std::vector<ContentProblem> problems;
            ParsedContent parsed = ParseTemplateDocument(document->Document(), address, registry, problems);
            LoadedAssets assets = ReadReferencedAssets(loader.Addressable(), parsed, problems);
            ThrowIfProblems(problems);
            auto converted = ConvertReferencedAssets(registry, parsed, assets, problems);
            ThrowIfProblems(problems);
            return std::make_shared<ObjectTemplate>(std::move(parsed.tree), std::move(assets), std::move(converted));
        },
        [checking](const std::shared_ptr<Asset>& asset, const AssetFolder*) {
            std::vector<ContentProblem> problems;
            ParseTemplateDocument(static_cast<const JsonAsset&>(*asset).Document(), asset->Address(), *checking,
                                  problems);
            ThrowIfProblems(problems);
        });
}

void InstallSceneFiles(Application& app, std::string folder) {
    // The loader and the registry are looked up when a scene is asked for, so the provider
    // may be installed before them; the recipe holds them until the scene is built.
    app.Scenes().AddSceneProvider([&app,
                                   folder = std::move(folder)](const std::string& name) -> std::optional<SceneRecipe> {
        auto loader = app.Services().FindShared<AssetLoader>();
        auto registry = app.Services().FindShared<ComponentRegistry>();
        if (!loader || !registry) return std::nullopt;
        std::string address = folder + "/" + name + std::string(kSceneExtension);
        std::filesystem::path file;
        try {
            file = loader->Addressable().Resolve(address);
        } catch (const AssetLoadError&) {
            return std::nullopt;  // a name that cannot be a file name is simply not a scene file
        }
        if (!std::filesystem::is_regular_file(file)) return std::nullopt;

        struct Prepared {
            ContentTree tree;
            LoadedAssets assets;
        };
        auto prepared = std::make_shared<Prepared>();
        SceneRecipe recipe;
        recipe.prepare = [loader, registry, address, prepared](const std::function<void(float)>& progress) {
            std::shared_ptr<Asset> asset = loader->Addressable().Read(address);
            if (!asset) throw SceneLoadError("the scene file \"" + address + "\" has gone");
            progress(0.3f);
            std::vector<ContentProblem> problems;
            ParsedContent parsed =
                ParseSceneDocument(RequireJson(asset, "the scene").Document(), address, *registry, problems);
            prepared->assets = ReadReferencedAssets(loader->Addressable(), parsed, problems, &loader->Addressable());
            ThrowIfProblems(problems);
            prepared->tree = std::move(parsed.tree);
            progress(1.0f);
        };
        recipe.build = [registry, prepared](Scene& scene) {
            BuildPlacement placement;
            placement.scene = &scene;
            BuildContentTree(prepared->tree, *registry, prepared->assets, placement);
        };
        return recipe;
    });
}

}  // namespace engine
