// One entry of the player's lottery records: the prize, its day, and by its state the
// collect button (won), the collected mark, or the "not won" note. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"

class PictureCache;
class UIDrawRewardRecord;

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
class Image;
class Text;
}  // namespace engine

class DrawRewardRecordItem : public engine::Behaviour {
public:
    std::weak_ptr<UIDrawRewardRecord> uiDrawRewardRecord;
    std::shared_ptr<engine::Text> rewardName;
    std::shared_ptr<engine::Text> priceText;
    std::shared_ptr<engine::Text> dateText;
    std::shared_ptr<engine::Button> getRewardButton;
    std::shared_ptr<engine::GameObject> hasGotRewardButton;
    std::shared_ptr<engine::GameObject> notGetInform;
    std::shared_ptr<engine::Image> rewardImage;
    std::shared_ptr<PictureCache> pictures;

    void initUI(int id, std::string name, std::string price, std::string date, std::string imageLink, int buttonStatus);
    void updateImageAsync();
    void updateButtonStatus();
    void OnGetButtonClicked();

    int Id() const { return _id; }
    int ButtonStatus() const { return _buttonStatus; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    int _id = 0;
    std::string _imageLink;
    std::string m_Date;
    int _buttonStatus = 0;
};
