/*
 * Turns pictures, from the assets or the network, into sprites by way of the registry's sprite
 * type. GetAvatarSprite leads either to a download passed to SpriteFromPicture or to
 * GetDefaultAvatarSprite, which is GetAssetSprite with a fixed address. A missing asset or an
 * unregistered sprite type is thrown as an error, while a failed download is answered with the
 * default avatar.
 */
#include "client/rewards/GameUIUtils.h"

#include <stdexcept>

#include "client/resources/AddressResTools.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "engine/log/Debug.h"
#include "engine/net/PictureDownload.h"
#include "engine/render/Sprite.h"

engine::Task<std::shared_ptr<engine::Sprite>> GameUIUtils::GetDefaultAvatarSprite() {
    co_return co_await GetAssetSprite(kDefaultAvatarPath);
}

// The address is taken by value because the coroutine still needs it after its first suspension,
// when the caller's string may be gone.
engine::Task<std::shared_ptr<engine::Sprite>> GameUIUtils::GetAssetSprite(std::string address) {
    auto asset = co_await AddressResTools::LoadAsset<engine::PictureAsset>(address);
    if (!asset) throw std::runtime_error("the picture " + address + " is missing");
    // Converted through the registry so that every use of the address shares one texture.
    auto& registry = engine::ComponentRegistry::Current();
    const engine::AssetTypeInfo* spriteType = registry.FindAssetType(typeid(engine::Sprite));
    if (!spriteType) throw std::logic_error("no asset type is registered for sprites");
    co_return std::static_pointer_cast<engine::Sprite>(registry.ConvertAsset(asset, *spriteType));
}

engine::Task<std::shared_ptr<engine::Sprite>> GameUIUtils::GetAvatarSprite(std::string url) {
    if (url.empty()) co_return co_await GetDefaultAvatarSprite();
    auto download = co_await engine::DownloadPicture(url);
    // The picture is read only after Succeeded(); any other outcome falls through to the default
    // avatar.
    if (download.Succeeded()) co_return SpriteFromPicture(*download.picture, url);
    co_return co_await GetDefaultAvatarSprite();
}

std::shared_ptr<engine::Sprite> GameUIUtils::SpriteFromPicture(const engine::Picture& picture, std::string name) {
    // Uploaded through the registry's sprite conversion, the same as any picture asset, but
    // not kept per address: a downloaded picture may change between calls.
    auto& registry = engine::ComponentRegistry::Current();
    const engine::AssetTypeInfo* spriteType = registry.FindAssetType(typeid(engine::Sprite));
    if (!spriteType) throw std::logic_error("no asset type is registered for sprites");
    auto asset = std::make_shared<engine::PictureAsset>(std::move(name), picture);
    auto sprite = std::static_pointer_cast<engine::Sprite>(spriteType->convert(asset));
    // Set after the conversion, so it replaces whatever rect that left: a 256 by 128 picture gets
    // {0, 0, 256, 128}.
    sprite->rect = engine::RectF{0, 0, static_cast<float>(picture.width), static_cast<float>(picture.height)};
    sprite->pivot = {0, 0};
    return sprite;
}
