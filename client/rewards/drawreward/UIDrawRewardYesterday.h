// The lottery page's window of yesterday's winners, one row each, filled from the page the
// first time it shows (empty while the winners are not loaded). The page is the window's
// ancestor, found when needed rather than held, so the window never keeps it alive. Main
// thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

class DrawRewardYesterdayItem;

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

class UIDrawRewardYesterday : public engine::Behaviour {
public:
    std::shared_ptr<engine::GameObject> itemTemplate;
    std::shared_ptr<engine::RectTransform> listContent;
    std::shared_ptr<engine::Button> closeButton;

    std::vector<std::shared_ptr<DrawRewardYesterdayItem>> itemList;

    void updateList();
    void OnCloseClicked();

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    bool m_Filled = false;
};
