/*
 * Loads assets by address, turning an AssetLoadError into a warning and a null result, while other
 * exceptions reach the awaiting caller. Templates go through the content loader instead, outside
 * that catch.
 */
#include "client/resources/AddressResTools.h"

#include "engine/assets/AssetLoader.h"
#include "engine/assets/ContentLoader.h"
#include "engine/log/Debug.h"

engine::Task<std::shared_ptr<engine::Asset>> AddressResTools::LoadAddress(std::string key) {
    try {
        co_return co_await engine::AssetLoader::Current().LoadAsync(key);
    } catch (const engine::AssetLoadError& e) {
        engine::Debug::LogWarning("asset " + key + " could not be loaded: " + e.what());
    }
    co_return nullptr;
}

engine::Task<std::shared_ptr<const engine::ObjectTemplate>> AddressResTools::LoadTemplate(std::string path) {
    return engine::LoadTemplateAsync(ResUtility::GetAddressTemplatePath(path));
}
