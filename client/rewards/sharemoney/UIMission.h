// The recruiting missions "ShareMoney/Prefab/MissionView", loaded once when the page is
// created: a row per mission with its partner goal, its energy and a button by status
// (recruit sends the invite picture, claim collects the energy once). Main thread only; the
// load holds the page.
#pragma once

#include <functional>
#include <memory>
#include <set>

#include "client/rewards/sharemoney/ClosablePage.h"
#include "client/server/records.h"
#include "engine/async/Task.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class UIMission : public ClosablePage {
public:
    std::shared_ptr<engine::GameObject> missonItem;
    std::shared_ptr<engine::GameObject> content;
    std::shared_ptr<engine::Text> count;
    // Set by the opener; runs with each claim's answer.
    std::function<void(const MissionRespond&)> DoneMission;

    void RefreshByData(const MissionInfo& info);
    engine::Task<> OnGetClicked(std::shared_ptr<engine::Button> btn);

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    engine::Task<> Load();

    // Missions whose claim is on its way: a second press waits for the first answer.
    std::set<int> m_Claiming;
};
