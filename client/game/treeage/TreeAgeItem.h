// One milestone row of the milk milestones page: its goal, its red packet (closed until it is
// collected) with the reward in yuan, a bar of the total milk against the goal (filled over half
// a second) and one of three buttons by its status: 0 not reached (go and finish), 1 can be
// collected, 2 collected. Any other status leaves the row as laid out. Main thread only; the
// row belongs to its page.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
class Image;
class Text;
}  // namespace engine

class UITreeAge;

class TreeAgeItem : public engine::Behaviour {
public:
    static constexpr float kFillSeconds = 0.5f;

    std::weak_ptr<UITreeAge> uiTreeAge;

    std::shared_ptr<engine::Text> description;
    std::shared_ptr<engine::Text> rewardText;
    std::shared_ptr<engine::Text> rewardTextOpened;
    std::shared_ptr<engine::GameObject> openRedPocket;
    std::shared_ptr<engine::GameObject> closeRedPocket;
    std::shared_ptr<engine::Button> goAndFinishButton;
    std::shared_ptr<engine::Button> canGetButton;
    std::shared_ptr<engine::GameObject> hasGotButtion;
    std::shared_ptr<engine::Image> fillBar;
    // Optional: the total against the goal in figures, beside the bar.
    std::shared_ptr<engine::Text> progressText;

    int treeAge = 0;  // the total milk the bar shows

    void initUI(int id, int goal, std::string rewardAmountText, int rewardAmount, int buttonStatus);
    void updateProgressBar();
    void updateButtonStatus(int status);
    void OnGetButtonClicked();
    void OnGoAndFinishClicked();

    int Id() const { return _id; }
    int ButtonStatus() const { return _buttonStatus; }
    // The share of the bar the row fills for its total: treeAge / goal below the goal, else 1.
    static float FillFor(int total, int goal);
    // "total/goal", the total capped at the goal.
    static std::string ProgressTextFor(int total, int goal);

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    int _id = 0;
    int _goal = 0;
    std::string _rewardAmountText;
    int _rewardAmount = 0;
    int _buttonStatus = 0;
};
