// Loading assets by address from the addressable root, and built-in resources by path from a
// second root. Files are read and decoded on a background thread; loads complete on the main
// loop. A loaded asset stays loaded for the loader's life, and concurrent loads of one address
// share one read. Main thread only. One loader is a service of the Application.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetFolder.h"
#include "engine/async/Task.h"

namespace engine {

class Application;
class ReadThread;

struct AssetLoaderOptions {
    std::filesystem::path addressableRoot;
    std::filesystem::path builtinRoot;
    AssetKindTable kinds = DefaultAssetKinds();
};

class AssetLoader {
public:
    explicit AssetLoader(AssetLoaderOptions options);
    ~AssetLoader();
    AssetLoader(const AssetLoader&) = delete;
    AssetLoader& operator=(const AssetLoader&) = delete;

    // Completes with the asset, or with null (not an error) when no file has the address.
    // Fails with AssetLoadError for a file that cannot be read or decoded, one of an unknown
    // type, or a malformed address; failures are not kept, so a later load tries again.
    // An address already loaded completes at once.
    Task<std::shared_ptr<Asset>> LoadAsync(std::string address);

    // LoadAsync() for one kind of asset (TextAsset, PictureAsset, AudioAsset, JsonAsset):
    // an asset of another kind fails the task with AssetLoadError naming both kinds.
    template <class T>
    Task<std::shared_ptr<T>> LoadAsyncAs(std::string address);

    // Reads that LoadAsync() has started and whose loads have not completed yet; loads that
    // share one read count once. Built-in resources never count: they are read at once.
    // Cheap enough for every frame.
    std::size_t PendingLoads() const;

    // The asset if an earlier load finished, else null; never reads.
    std::shared_ptr<Asset> FindLoaded(std::string_view address) const;

    // A built-in resource, read now on the calling thread and kept. The path may leave out
    // the extension when one file of a known kind has that name ("ProjectSettings").
    // Null when there is none; throws AssetLoadError like LoadAsync fails.
    std::shared_ptr<Asset> LoadBuiltin(std::string_view path);

    const AssetFolder& Addressable() const { return *m_Addressable; }
    const AssetFolder& Builtin() const { return *m_Builtin; }

    // Registers a loader as the application's asset service and returns it.
    static AssetLoader& Install(Application& app, AssetLoaderOptions options);
    // The current application's loader; throws when none is installed.
    static AssetLoader& Current();

    struct Cache;

private:
    std::shared_ptr<const AssetFolder> m_Addressable;
    std::shared_ptr<const AssetFolder> m_Builtin;
    std::shared_ptr<Cache> m_Cache;
    std::unordered_map<std::string, std::shared_ptr<Asset>> m_BuiltinLoaded;
    // Last, so that it stops before the cache that its jobs report to goes.
    std::unique_ptr<ReadThread> m_Reads;
};

template <class T>
Task<std::shared_ptr<T>> AssetLoader::LoadAsyncAs(std::string address) {
    // NOTE: nothing of the loader is touched after the await, so it may be gone by then.
    std::shared_ptr<Asset> asset = co_await LoadAsync(address);
    if (!asset) co_return nullptr;
    if (asset->Kind() != T::kKind) {
        throw AssetLoadError("asset \"" + address + "\": wanted " + std::string(AssetKindName(T::kKind)) + ", found " +
                             std::string(AssetKindName(asset->Kind())));
    }
    co_return std::static_pointer_cast<T>(asset);
}

}  // namespace engine
