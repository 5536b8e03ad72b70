/*
 * Answers a load from the finished assets, from a read already under way, or by posting a new job
 * to the read thread. The job's result returns through MainThread::Post, which updates the cache
 * and then completes the task that the callers share. Built-in resources bypass all this: they are
 * read on the calling thread and kept in a map of their own.
 */
#include "engine/assets/AssetLoader.h"

#include "engine/assets/ReadThread.h"
#include "engine/async/MainThread.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Application.h"
#include "engine/core/Services.h"

namespace engine {

using AssetSource = TaskCompletionSource<std::shared_ptr<Asset>>;

// Main thread only: the read thread reaches it through posted work.
struct AssetLoader::Cache {
    std::unordered_map<std::string, std::shared_ptr<Asset>> loaded;
    std::unordered_map<std::string, AssetSource> loading;
};

// Members are initialised in declaration order, so the first folder copies the kinds before the
// second moves them away.
AssetLoader::AssetLoader(AssetLoaderOptions options)
    : m_Addressable(std::make_shared<AssetFolder>(std::move(options.addressableRoot), options.kinds)),
      m_Builtin(std::make_shared<AssetFolder>(std::move(options.builtinRoot), std::move(options.kinds))),
      m_Cache(std::make_shared<Cache>()),
      m_Reads(std::make_unique<ReadThread>()) {}

// Defined here because ReadThread is only forward-declared in the header, and unique_ptr needs the
// complete type to delete it.
AssetLoader::~AssetLoader() = default;

Task<std::shared_ptr<Asset>> AssetLoader::LoadAsync(std::string address) {
    if (auto loaded = m_Cache->loaded.find(address); loaded != m_Cache->loaded.end()) {
        return FromResult(loaded->second);
    }
    if (auto pending = m_Cache->loading.find(address); pending != m_Cache->loading.end()) {
        return pending->second.GetTask();
    }
    try {
        // Called only for its checks: a malformed address fails the task at once and never reaches
        // the read thread.
        m_Addressable->Resolve(address);
    } catch (...) {
        return Task<std::shared_ptr<Asset>>::FromException(std::current_exception());
    }

    AssetSource source;
    m_Cache->loading.emplace(address, source);
    // The job shares the folder but holds the cache weakly, so a late result does not keep the
    // cache alive. It has its own copy of the source, so the task can still complete after the
    // loader has gone.
    m_Reads->Post([folder = m_Addressable, cache = std::weak_ptr<Cache>(m_Cache), source, address] {
        std::shared_ptr<Asset> asset;
        std::exception_ptr error;
        try {
            asset = folder->Read(address);
        } catch (...) {
            error = std::current_exception();
        }
        MainThread::Post([cache, source, address, asset = std::move(asset), error]() mutable {
            if (auto alive = cache.lock()) {
                // Must precede completion: code that resumes then finds the asset loaded, and a
                // retry after a failure or a null result starts a new read instead of joining the
                // finished one.
                alive->loading.erase(address);
                if (asset) alive->loaded.emplace(address, asset);
            }
            if (error) {
                source.TrySetException(error);
            } else {
                source.TrySetResult(std::move(asset));
            }
        });
    });
    return source.GetTask();
}

std::size_t AssetLoader::PendingLoads() const {
    return m_Cache->loading.size();
}

std::shared_ptr<Asset> AssetLoader::FindLoaded(std::string_view address) const {
    auto loaded = m_Cache->loaded.find(std::string(address));
    return loaded == m_Cache->loaded.end() ? nullptr : loaded->second;
}

std::shared_ptr<Asset> AssetLoader::LoadBuiltin(std::string_view path) {
    std::string key(path);
    if (auto loaded = m_BuiltinLoaded.find(key); loaded != m_BuiltinLoaded.end()) return loaded->second;
    std::shared_ptr<Asset> asset = m_Builtin->ReadWithoutExtension(path);
    // A null result is not kept, so a missing resource is searched for again on the next call.
    if (asset) m_BuiltinLoaded.emplace(std::move(key), asset);
    return asset;
}

AssetLoader& AssetLoader::Install(Application& app, AssetLoaderOptions options) {
    auto loader = std::make_shared<AssetLoader>(std::move(options));
    app.Services().Provide<AssetLoader>(loader);
    return *loader;
}

AssetLoader& AssetLoader::Current() {
    return Application::Require("AssetLoader::Current()").Services().Get<AssetLoader>();
}

}  // namespace engine
