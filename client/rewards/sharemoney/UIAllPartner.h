// All partners by level "ShareMoney/Prefab/AllPartnerView": one tab and one list view per
// level, each view showing "notempty" with a row per partner or "empty". The page waits under
// the blocking overlay until the partner home hands it the lists (Init). Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "client/rewards/sharemoney/ClosablePage.h"
#include "client/rewards/sharemoney/SharePages.h"
#include "client/server/records.h"
#include "engine/async/Task.h"

namespace engine {
class GameObject;
class Toggle;
}  // namespace engine

class UIAllPartner : public ClosablePage {
public:
    std::vector<std::shared_ptr<engine::Toggle>> toggles;
    std::vector<std::shared_ptr<engine::GameObject>> showView;
    std::shared_ptr<engine::GameObject> recordItem;
    int lastChoose = 0;

    // [level-1 partners, level-2 partners].
    void Init(const std::vector<std::vector<Partner>>& lists);
    void OnValueChanged(int index, bool isOn);

    void OnClose() override;

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    // Each row's avatar in turn, so the rows show their pictures in order.
    engine::Task<> FillAvatars(std::vector<std::shared_ptr<engine::GameObject>> rows, std::vector<std::string> urls);

    std::unique_ptr<BlockingOverlay> m_Overlay;
};
