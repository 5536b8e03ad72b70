// "Leaderboard/UILeaderboardRewardPopup", opened at start with [reward_list] when the player
// placed yesterday: shows the cash and fruit won and collects them with the OK button, then
// closes whatever the answer; the close button closes without collecting (the reward is
// offered again at the next start). One collect at a time. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "client/framework/UIBasePage.h"
#include "client/server/records.h"

namespace engine {
class Button;
class ComponentRegistry;
class Text;
}  // namespace engine

class UILeaderboardRewardPopup : public UIBasePage {
public:
    static constexpr const char* kPagePath = "Leaderboard/UILeaderboardRewardPopup";

    std::shared_ptr<engine::Button> closeBtn;
    std::shared_ptr<engine::Button> okBtn;
    std::shared_ptr<engine::Text> fruitText;
    std::shared_ptr<engine::Text> cashText;

    void OnCreate(const UIArgs& objects) override;
    engine::Task<> OnOKBtnClick();

    bool Collecting() const { return m_Collecting; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    bool m_Collecting = false;
};
