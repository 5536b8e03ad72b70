// The partner home's bottom section: cooperation cash, level, the production bar and what the
// next production pays, and the buttons that open the earnings, partner-record, mission,
// all-partner and withdrawal pages or send the invite picture. Main thread only; holds its
// page weakly.
#pragma once

#include <memory>

#include "client/server/records.h"
#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"

namespace engine {
class Button;
class ComponentRegistry;
class RectTransform;
class Text;
}  // namespace engine

class ShareView;

class DownUI : public engine::Behaviour {
public:
    std::shared_ptr<engine::Text> cashText;
    std::shared_ptr<engine::Text> count;
    std::shared_ptr<engine::Text> level;
    std::shared_ptr<engine::Text> rewardCash;
    std::shared_ptr<engine::RectTransform> progress;
    std::shared_ptr<engine::Button> profitButton;
    std::shared_ptr<engine::Button> cooperationButton;
    std::shared_ptr<engine::Button> recruitButton;
    std::shared_ptr<engine::Button> invitationButton;
    std::shared_ptr<engine::Button> allButton;
    std::shared_ptr<engine::Button> withdrawButton;
    std::weak_ptr<ShareView> shareView;
    float cash = 0;

    void Init(const PartnerInfoRespond& inforData);
    void InitCash(float cooperation_cash);

    void OnProfitClicked();
    void OnCooperationClicked();
    engine::Task<> OnrRecruitClicked();
    void OnInvitationClicked();
    engine::Task<> OnAllClicked();
    engine::Task<> OnWithdrawClicked();

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
};
