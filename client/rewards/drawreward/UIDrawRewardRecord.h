// The lottery page's window of the player's entries: each with its day and whether it won,
// and the collect button of a won prize. Loads when it is first shown. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

class DrawRewardRecordItem;
class PictureCache;

namespace engine {
class Button;
class ComponentRegistry;
class GameObject;
class RectTransform;
}  // namespace engine

class UIDrawRewardRecord : public engine::Behaviour {
public:
    std::shared_ptr<engine::GameObject> itemTemplate;
    std::shared_ptr<engine::RectTransform> listContent;
    std::shared_ptr<engine::GameObject> emptyText;
    std::shared_ptr<engine::Button> closeButton;

    std::vector<std::shared_ptr<DrawRewardRecordItem>> itemList;

    engine::Task<> getServerDataAsync();
    // Collects a won prize; the answer is not waited for.
    void OnGetRewardButtonClick(int lottery_id, std::string lottery_date);
    void OnCloseClicked();
    bool Loaded() const { return m_Loaded; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    bool m_Started = false;
    bool m_Loaded = false;
    std::shared_ptr<PictureCache> m_Pictures;
};
