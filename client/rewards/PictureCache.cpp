#include "client/rewards/PictureCache.h"

#include <exception>

#include "client/rewards/GameUIUtils.h"
#include "engine/async/Task.h"
#include "engine/log/Debug.h"
#include "engine/render/Sprite.h"

namespace {

engine::Task<> Download(std::weak_ptr<PictureCache> cache, std::string url,
                        std::function<void(const std::string&, const std::shared_ptr<engine::Sprite>&)> arrived) {
    std::shared_ptr<engine::Sprite> sprite;
    try {
        sprite = co_await GameUIUtils::GetAvatarSprite(url);
    } catch (const std::exception& e) {
        engine::Debug::LogError("the picture " + url + " could not be shown: " + e.what());
    }
    if (cache.lock()) arrived(url, sprite);
}

}  // namespace

void PictureCache::Request(const std::string& url, Done done) {
    if (auto found = m_Pictures.find(url); found != m_Pictures.end()) {
        if (found->second) done(found->second);
        return;
    }
    auto& waiting = m_Waiting[url];
    waiting.push_back(std::move(done));
    if (waiting.size() > 1) return;
    ++m_Downloads;
    std::weak_ptr<PictureCache> weak = weak_from_this();
    Download(weak, url, [weak](const std::string& u, const std::shared_ptr<engine::Sprite>& sprite) {
        if (auto self = weak.lock()) self->Arrived(u, sprite);
    }).Forget();
}

std::shared_ptr<engine::Sprite> PictureCache::Find(const std::string& url) const {
    auto found = m_Pictures.find(url);
    return found == m_Pictures.end() ? nullptr : found->second;
}

void PictureCache::Arrived(const std::string& url, const std::shared_ptr<engine::Sprite>& sprite) {
    m_Pictures[url] = sprite;
    auto node = m_Waiting.extract(url);
    if (node.empty()) return;
    // The callers may ask for more pictures while they are told: they go on a fresh list.
    for (auto& done : node.mapped()) {
        if (sprite && done) done(sprite);
    }
}
