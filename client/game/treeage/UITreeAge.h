// The milk milestones page "TreeAge/UITreeAge": one row per milestone of the player's total milk
// ("产奶达到" goal "斤") with its cash red packet, a progress bar and a button that sends the
// player back to the game, collects the red packet ("/api/milk/draw_reward") or shows that it
// was collected. The milestones and their states come from "/api/milk/rewards", the total milk
// from the profile; both are asked for at every opening. Main thread only; the page's
// requests hold the page.
#pragma once

#include <memory>
#include <vector>

#include "client/framework/UIBasePage.h"
#include "engine/async/Task.h"

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
class Transform;
}  // namespace engine

class TreeAgeItem;

class UITreeAge : public UIBasePage {
public:
    static constexpr const char* kPagePath = "TreeAge/UITreeAge";

    // Scene references: the row template (kept hidden), the rows' parent and the close button.
    std::shared_ptr<engine::GameObject> itemTemplate;
    std::shared_ptr<engine::Transform> listContent;
    std::shared_ptr<engine::Button> closeButton;

    std::vector<std::shared_ptr<TreeAgeItem>> itemList;

    void OnCreate(const UIArgs& objects) override;
    // Collects the milestone `id`; toasts when the server paid it.
    engine::Task<> OnGetReward(int id, int cash);
    void OnCloseClicked();
    // Every row shows the total milk known now.
    void RefreshItems();

    int TotalMilk() const { return _totalMilk; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    engine::Task<> LoadProfile();
    engine::Task<> LoadMilestones();
    void ClearItems();

    int _totalMilk = 0;
};
