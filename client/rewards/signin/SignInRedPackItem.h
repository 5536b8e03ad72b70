// One row of the clock-in ladder: the task's title, its days against the days it needs as a
// bar that fills over half a second, its description and its red packet in yuan, under a veil
// (`shadow`) that only the first task ahead lifts. Main thread only; the bar's tween ends
// with the row.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class ComponentRegistry;
class GameObject;
class Image;
class Text;
}  // namespace engine

class SignInRedPackItem : public engine::Behaviour {
public:
    static constexpr float kProgressSeconds = 0.5f;

    std::shared_ptr<engine::Text> title;
    std::shared_ptr<engine::Image> progressBar;
    std::shared_ptr<engine::Text> progressBarNumber;
    std::shared_ptr<engine::Text> description;
    std::shared_ptr<engine::Text> redPackAmount;
    std::shared_ptr<engine::GameObject> shadow;

    void initUI(int id, const std::string& taskTitle, int clockInDay, int needDay, int rewardCash, int status,
                const std::string& describe);
    virtual void updateUI();
    void progressBarAnimation();
    int getId() const { return _id; }
    void hideShadow();

    // The share of the bar the days fill: 1 once they reach the need, and when nothing is needed.
    static float ProgressOf(int clockInDay, int needDay);

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    std::string _title;
    int _clock_in_day = 0;
    int _need_day = 0;
    int _id = 0;
    int _reward_cash = 0;
    int _status = 0;
};
