// The cooperation-cash withdrawals "ShareMoney/Prefab/MoneyRecordView", loaded once when the
// page is created: one row per withdrawal with its title, time and amount. Main thread only;
// the load holds the page.
#pragma once

#include <memory>

#include "client/rewards/sharemoney/ClosablePage.h"
#include "client/server/records.h"
#include "engine/async/Task.h"

namespace engine {
class GameObject;
}  // namespace engine

class UIMoneyRecords : public ClosablePage {
public:
    std::shared_ptr<engine::GameObject> recordItem;
    std::shared_ptr<engine::GameObject> content;
    // Shown when the server answered with no records.
    std::shared_ptr<engine::GameObject> empty;

    void Fill(const WithdrawRecord& records);

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    engine::Task<> Load();
};
