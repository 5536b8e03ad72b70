// One prize row of the lottery page: title, value, description, picture, and how the player
// enters: free, by watching videos (with the count so far), or already entered. The prize's
// own picture stays while the server's loads and when it cannot be had; a late picture for a
// row already gone is dropped. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"

class AdsButton;
class PictureCache;
class UIDrawReward;

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
class Image;
class Text;
}  // namespace engine

// In a namespace of its own: the server records already have a DrawRewardItem (a pasture
// production task); the content names this row "DrawRewardItem" all the same.
namespace lottery {

class DrawRewardItem : public engine::Behaviour {
public:
    enum class ButtonStatus { Entered, Free, Video };
    // What the row offers for these counters (an entry with every video watched counts as
    // entered), and the video button's caption.
    static ButtonStatus StatusOf(int needRvCount, int currentRvCount, int isParticipateIn);
    static std::string VideoText(int currentRvCount, int needRvCount);

    std::weak_ptr<UIDrawReward> uiDrawReward;
    std::shared_ptr<engine::Text> rewardName;
    std::shared_ptr<engine::Text> priceText;
    std::shared_ptr<engine::Text> descriptionText;
    std::shared_ptr<engine::Text> videoNumberText;
    std::shared_ptr<engine::Button> freeParticipate;
    std::shared_ptr<engine::Button> adParticipate;
    std::shared_ptr<engine::GameObject> hasParticipated;
    std::shared_ptr<engine::Image> rewardImage;
    std::shared_ptr<PictureCache> pictures;

    void initUI(int id, std::string name, std::string price, std::string description, std::string imageLink,
                int needRvCount, int currentRvCount, int isParticipateIn);
    void updateImageAsync();
    void updateButtonStatus();
    void OnAdRewardParticipate();
    void OnFreeParticipate();

    int Id() const { return _id; }
    ButtonStatus Status() const { return m_Status; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    int _id = 0;
    std::string _imageLink;
    int _needRvCount = 0;
    int _currentRvCount = 0;
    int _isParticipateIn = 0;
    ButtonStatus m_Status = ButtonStatus::Free;
    int m_PictureRequest = 0;
};

}  // namespace lottery
