// The cows page "AddProduct/Prefab/AddView": the production tasks kept by the server
// ("/api/pasture/yield/info") with their progress and collect buttons, how many cows can be
// adopted, and adopting one ("/api/pasture/adopt"), which places it on a free land. Opened with
// no arguments, or with [bool] that shows (true) or hides (false) the pointing finger over the
// adopt button. GetACow, set by the opener, runs after a successful adoption. Main thread only;
// the page's requests hold the page.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "client/framework/UIBasePage.h"
#include "client/server/records.h"
#include "engine/async/Task.h"

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
class Text;
class Transform;
}  // namespace engine

class AddProductUI : public UIBasePage {
public:
    static constexpr const char* kPagePath = "AddProduct/Prefab/AddView";
    static constexpr float kFingerBobSeconds = 0.6f;

    // Scene references: the task row template (kept hidden) and its parent, the adoptable count,
    // the adopt and close buttons, the pointing finger.
    std::shared_ptr<engine::GameObject> missonItem;
    std::shared_ptr<engine::Transform> content;
    std::shared_ptr<engine::Text> num;
    std::shared_ptr<engine::Button> get;
    std::shared_ptr<engine::Button> closeButton;
    std::shared_ptr<engine::GameObject> guideFinger;

    std::function<void()> GetACow;

    void OnCreate(const UIArgs& objects) override;
    void RefreshByData(int cowCount, const std::vector<DrawRewardItem>& tasks);
    engine::Task<> OnFeedClicked();
    void OnCloseClicked();
    // Collects the task whose id the button is named after.
    engine::Task<> OnDoneClicked(std::shared_ptr<engine::Button> btn);

    const std::vector<std::shared_ptr<engine::GameObject>>& Items() const { return _items; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    engine::Task<> LoadTasks();
    void BuildRow(const DrawRewardItem& task);
    void ShowFinger(bool shown);

    std::vector<std::shared_ptr<engine::GameObject>> _items;
};
