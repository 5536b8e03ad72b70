/*
 * Turns a picture address into a Sprite in two stages: the application's AssetLoader supplies the
 * asset, then ComponentRegistry converts it. Both services are looked up anew on each call. A
 * std::exception from either stage ends as one logged error and a null sprite, so callers test for
 * null instead of catching.
 */
#include "engine/anim/SpriteByAddress.h"

#include <string>

#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "engine/log/Debug.h"
#include "engine/render/Sprite.h"

namespace engine {

const SpriteResolver& SpriteByAddress() {
    static const SpriteResolver resolver = [](const std::string& address) -> std::shared_ptr<Sprite> {
        try {
            Application& app = Application::Require("a picture by address");
            auto* loader = app.Services().Find<AssetLoader>();
            auto* registry = app.Services().Find<ComponentRegistry>();
            const AssetTypeInfo* type = registry ? registry->FindAssetType(typeid(Sprite)) : nullptr;
            if (!loader || !type) throw std::logic_error("needs the asset loader and the Sprite asset type");
            // An asset read here is not entered in the loader's cache, so a repeated address may
            // read the file again; ConvertAsset() still returns the same sprite while one is
            // alive.
            std::shared_ptr<Asset> asset = loader->FindLoaded(address);
            if (!asset) asset = loader->Addressable().Read(address);
            if (!asset) throw AssetLoadError("no picture has the address \"" + address + "\"");
            auto sprite = std::static_pointer_cast<Sprite>(registry->ConvertAsset(asset, *type));
            if (!sprite) throw AssetLoadError("\"" + address + "\" is not a picture");
            return sprite;
        } catch (const std::exception& e) {
            Debug::LogError(std::string("cannot show the picture \"") + address + "\": " + e.what());
            return nullptr;
        }
    };
    return resolver;
}

}  // namespace engine
