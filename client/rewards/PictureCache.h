// Downloaded pictures of one page, by URL: each URL is fetched once (GameUIUtils, so an empty
// URL or a failed download gives the default avatar) and every row that asks for it while it
// loads, or later, gets the same sprite. For lists whose rows are rebuilt as they scroll back
// into view. Main thread only; shared-owned by the page, a download in flight holds it
// weakly, and callers check that the asker still wants the picture when it arrives.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
struct Sprite;
}  // namespace engine

class PictureCache : public std::enable_shared_from_this<PictureCache> {
public:
    using Done = std::function<void(const std::shared_ptr<engine::Sprite>&)>;

    // What a URL that gives no picture (empty, unreachable, not a picture) turns into: the
    // default avatar (for players), or nothing, so that the asker keeps the picture it has
    // (for products, whose own picture stays).
    enum class Fallback { DefaultAvatar, None };

    explicit PictureCache(Fallback fallback = Fallback::DefaultAvatar) : m_Fallback(fallback) {}

    // A picture of the assets by its address ("Redeem/Textures/x.png"), loaded once.
    void RequestAsset(const std::string& address, Done done);

    // Calls `done` with the picture: at once when it is here, else once it has arrived.
    // `done` is not called when the picture cannot be had at all (no default avatar).
    void Request(const std::string& url, Done done);

    // The picture when it has arrived, else null.
    std::shared_ptr<engine::Sprite> Find(const std::string& url) const;
    int DownloadCount() const { return m_Downloads; }

private:
    void Arrived(const std::string& key, const std::shared_ptr<engine::Sprite>& sprite);
    void Fetch(const std::string& key, Done done, bool asset);

    Fallback m_Fallback;

    std::map<std::string, std::shared_ptr<engine::Sprite>> m_Pictures;
    std::map<std::string, std::vector<Done>> m_Waiting;
    int m_Downloads = 0;
};
