// Pictures for the UI from the network: a player's avatar or a prize picture downloaded by URL
// as a sprite, with the default avatar in place of an empty URL or any failed download.
// Nothing is cached; every call downloads again. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/async/Task.h"

namespace engine {
struct Picture;
struct Sprite;
}  // namespace engine

class GameUIUtils {
public:
    static constexpr const char* kDefaultAvatarPath = "Common/Textures/default_avatar.png";

    // The default avatar; fails when that asset is missing.
    static engine::Task<std::shared_ptr<engine::Sprite>> GetDefaultAvatarSprite();
    // A picture of the assets by address ("Common/Textures/x.png"), sharing one texture per
    // address; fails when the asset is missing.
    static engine::Task<std::shared_ptr<engine::Sprite>> GetAssetSprite(std::string address);
    // A sprite over the whole downloaded picture, pivot at its lower-left corner, or the
    // default avatar when the URL is empty or the download gives no picture.
    static engine::Task<std::shared_ptr<engine::Sprite>> GetAvatarSprite(std::string url);

    // A sprite over a whole decoded picture, pivot at its lower-left corner, uploaded to the
    // application's renderer.
    static std::shared_ptr<engine::Sprite> SpriteFromPicture(const engine::Picture& picture, std::string name);
};
