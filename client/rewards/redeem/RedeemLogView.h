// The shop's order records, "Redeem/RedeemLogView": the player's redemptions, newest first,
// in a recycling list whose row template "Item" has the texts nameText, priceText, timeText
// and statusText; _emptyText says when there are none. Loads each time it opens; a failed
// load says so with a toast. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "client/framework/UIBasePage.h"
#include "client/server/records.h"

namespace engine {
class Button;
class ComponentRegistry;
class RecyclingListView;
class Text;
}  // namespace engine

class RedeemLogView : public UIBasePage {
public:
    static constexpr const char* kPagePath = "Redeem/RedeemLogView";

    std::shared_ptr<engine::Button> _closeBtn;
    std::shared_ptr<engine::RecyclingListView> _logList;
    std::shared_ptr<engine::Text> _emptyText;

    engine::Task<> LoadRecords();
    const std::vector<RedeemRecord>& Records() const { return m_Records; }
    bool Loaded() const { return m_Loaded; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    std::vector<RedeemRecord> m_Records;
    bool m_Loaded = false;
};
