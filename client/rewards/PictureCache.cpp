/*
 * Merges requests for the same picture into one load and remembers the outcome. Fetch answers from
 * m_Pictures or queues the caller in m_Waiting, and the first in a queue starts Download; Arrived
 * then stores the sprite and empties the queue. A null entry in m_Pictures marks a load that gave
 * no picture, so that key is not tried again for the life of the cache.
 */
#include "client/rewards/PictureCache.h"

#include <exception>

#include "client/rewards/GameUIUtils.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/log/Debug.h"
#include "engine/net/PictureDownload.h"
#include "engine/render/Sprite.h"

namespace {

// Assets are keyed apart from URLs, so that neither can stand for the other.
constexpr const char* kAssetKey = "asset:";

engine::Task<std::shared_ptr<engine::Sprite>> Load(std::string key, bool asset, PictureCache::Fallback fallback) {
    // Strips the 6-character prefix: "asset:Redeem/Textures/x.png" loads "Redeem/Textures/x.png".
    if (asset) co_return co_await GameUIUtils::GetAssetSprite(key.substr(std::string(kAssetKey).size()));
    if (fallback == PictureCache::Fallback::DefaultAvatar) co_return co_await GameUIUtils::GetAvatarSprite(key);
    if (key.empty()) co_return nullptr;
    auto download = co_await engine::DownloadPicture(key);
    if (!download.Succeeded()) {
        engine::Debug::LogWarning("no picture from " + key + "; the product keeps its own");
        co_return nullptr;
    }
    co_return GameUIUtils::SpriteFromPicture(*download.picture, key);
}

engine::Task<> Download(std::weak_ptr<PictureCache> cache, std::string key, bool asset, PictureCache::Fallback fallback,
                        std::function<void(const std::string&, const std::shared_ptr<engine::Sprite>&)> arrived) {
    std::shared_ptr<engine::Sprite> sprite;
    try {
        sprite = co_await Load(key, asset, fallback);
    } catch (const engine::OperationCanceledError&) {
        co_return;  // the application is closing and took the download with it
    } catch (const std::exception& e) {
        engine::Debug::LogError("the picture " + key + " could not be shown: " + e.what());
    }
    // A failure is handed on too, as a null sprite, so that the waiting callers are released
    // rather than left queued.
    if (cache.lock()) arrived(key, sprite);
}

}  // namespace

void PictureCache::Request(const std::string& url, Done done) {
    Fetch(url, std::move(done), false);
}

void PictureCache::RequestAsset(const std::string& address, Done done) {
    Fetch(kAssetKey + address, std::move(done), true);
}

void PictureCache::Fetch(const std::string& key, Done done, bool asset) {
    if (auto found = m_Pictures.find(key); found != m_Pictures.end()) {
        if (found->second) done(found->second);
        return;
    }
    auto& waiting = m_Waiting[key];
    waiting.push_back(std::move(done));
    // Three rows asking for one URL while it loads make one queue of three, one Download and one
    // step of m_Downloads.
    if (waiting.size() > 1) return;
    if (!asset) ++m_Downloads;
    std::weak_ptr<PictureCache> weak = weak_from_this();
    Download(weak, key, asset, m_Fallback, [weak](const std::string& k, const std::shared_ptr<engine::Sprite>& sprite) {
        if (auto self = weak.lock()) self->Arrived(k, sprite);
    }).Forget();
}

// Null stands for both not arrived and failed; asset pictures are not found by their bare address,
// as their keys carry the prefix.
std::shared_ptr<engine::Sprite> PictureCache::Find(const std::string& url) const {
    auto found = m_Pictures.find(url);
    return found == m_Pictures.end() ? nullptr : found->second;
}

void PictureCache::Arrived(const std::string& key, const std::shared_ptr<engine::Sprite>& sprite) {
    // Stored before the callers are told, so one that asks again for this key is answered at once.
    m_Pictures[key] = sprite;
    auto node = m_Waiting.extract(key);
    if (node.empty()) return;
    // The callers may ask for more pictures while they are told: they go on a fresh list.
    for (auto& done : node.mapped()) {
        if (sprite && done) done(sprite);
    }
}
