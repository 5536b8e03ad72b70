// One row of the leaderboard: place, nickname, grams given, the place's prizes and the
// player's avatar. A row of a recycling list is filled again for another place as it scrolls,
// so SetData sets every part (an absent prize is hidden, not left from the last place) and a
// late avatar meant for an earlier place is dropped. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/server/records.h"
#include "engine/core/Behaviour.h"

class CircleImage;
class PictureCache;

namespace engine {
class ComponentRegistry;
class Image;
struct Sprite;
class Text;
}  // namespace engine

class LeaderboardItem : public engine::Behaviour {
public:
    static constexpr float kNoRewardFill = 0.72f;

    std::shared_ptr<engine::Text> rankingText;
    std::shared_ptr<engine::Text> nickNameText;
    std::shared_ptr<engine::Text> waterText;
    std::shared_ptr<engine::Text> fruitText;
    std::shared_ptr<engine::Text> cashText;
    std::shared_ptr<CircleImage> avatar;  // round, with the template's picture until the download
    std::shared_ptr<engine::Image> bg;
    std::shared_ptr<engine::Image> fruitImg;
    std::shared_ptr<engine::Image> redImg;

    // Where avatars come from; without one each row downloads its own.
    void SetPictureCache(std::shared_ptr<PictureCache> cache) { m_Pictures = std::move(cache); }

    void SetData(int rank, std::string name, int water, std::string avatarUri, std::vector<RankRewardInfo> rewards);

    // The URI of the avatar shown or loading; empty for the template's picture.
    const std::string& AvatarUri() const { return m_AvatarUri; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    void ShowAvatar(const std::shared_ptr<engine::Sprite>& sprite, int request);

    std::shared_ptr<PictureCache> m_Pictures;
    std::shared_ptr<engine::Sprite> m_TemplateAvatar;
    std::string m_AvatarUri;
    int m_AvatarRequest = 0;
};
