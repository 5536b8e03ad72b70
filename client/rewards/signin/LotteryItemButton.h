// One cell of the clock-in wheel: its prize id and two looks, highlighted and normal, each
// with the prize's name and amount. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class ComponentRegistry;
class GameObject;
class Text;
}  // namespace engine

class LotteryItemButton : public engine::Behaviour {
public:
    int id = 0;
    std::shared_ptr<engine::GameObject> itemButtonSelected;
    std::shared_ptr<engine::Text> selectedRewardText;
    std::shared_ptr<engine::Text> selectedNumberText;
    std::shared_ptr<engine::GameObject> itemButtonUnselected;
    std::shared_ptr<engine::Text> unselectedRewardText;
    std::shared_ptr<engine::Text> unselectedNumberText;

    void updateContent(int itemId, const std::string& rewardText, const std::string& numberText);
    // Shows the highlighted look (true) or the normal one.
    void SetSelected(bool selected);
    bool IsSelected() const;

    static void RegisterType(engine::ComponentRegistry& registry);
};
