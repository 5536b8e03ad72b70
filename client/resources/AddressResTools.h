// The asynchronous loader that every feature uses for packaged assets: short paths become
// addresses through ResUtility and are loaded by the application's AssetLoader. A load that
// finds nothing, or finds an asset of another kind, completes with null (the reason of a
// failed read is logged as a warning); callers test the result. Main thread only; many loads
// may be pending at once, each with its own result.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "client/resources/ResUtility.h"
#include "engine/assets/Asset.h"
#include "engine/async/Task.h"

namespace engine {
class ObjectTemplate;
}

class AddressResTools {
public:
    template <class T>
    using Callback = std::function<void(const std::shared_ptr<T>&)>;

    // The asset of kind T at the address of `path` ("Game/TreeConfig.asset").
    template <class T>
    static engine::Task<std::shared_ptr<T>> LoadAsset(std::string path, Callback<T> callback = {}) {
        return LoadAssetAsync<T>(ResUtility::GetAddressAssetPath(path), std::move(callback));
    }

    // The object template of a page path ("Common/UIToastPopup"), checked against the
    // component registry with its assets loaded. Null when there is no such template; fails
    // with ContentError listing the problems of a broken one.
    static engine::Task<std::shared_ptr<const engine::ObjectTemplate>> LoadTemplate(std::string path);

    // The common loader: completes with the asset (null when absent or of another kind), and
    // after that hands the same asset to `callback` when one is given.
    template <class T>
    static engine::Task<std::shared_ptr<T>> LoadAssetAsync(std::string key, Callback<T> callback = {}) {
        static_assert(std::is_base_of_v<engine::Asset, T>, "LoadAssetAsync loads engine assets");
        auto asset = std::dynamic_pointer_cast<T>(co_await LoadAddress(std::move(key)));
        if (callback) callback(asset);
        co_return asset;
    }

private:
    static engine::Task<std::shared_ptr<engine::Asset>> LoadAddress(std::string key);
};
