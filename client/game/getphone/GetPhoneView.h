// The collect-phone page "GetPhone/Prefab/GetPhoneView": the header of phone pieces
// (PhoneUpUI), the body with the sign-in, the lottery and the red-packet pieces
// (PhoneContentUI) and the winners' ticker. Opening it blocks input while it asks the server
// for the activity, and lays its canvas out by the screen's height until it closes. Main
// thread only.
#pragma once

#include <memory>

#include "client/framework/UIBasePage.h"
#include "engine/async/Task.h"

namespace engine {
class Button;
class ComponentRegistry;
}  // namespace engine

class PhoneContentUI;
class PhoneUpUI;

class GetPhoneView : public UIBasePage {
public:
    static constexpr const char* kPagePath = "GetPhone/Prefab/GetPhoneView";
    static constexpr float kClickGuardSeconds = 0.5f;

    std::shared_ptr<PhoneUpUI> upUI;
    std::shared_ptr<PhoneContentUI> contentUI;
    std::shared_ptr<engine::Button> closeButton;

    // The collect-phone page that is open, or null.
    static GetPhoneView* FindOpen();
    // The sound of every button of the page.
    static void PlayClick();

    void OnCloseClicked();
    void SignEnd(int pieces);
    void RewardEnd(int pieces);
    bool Loaded() const { return m_Loaded; }

    void OnCreate(const UIArgs& objects) override;
    void OnClose() override;

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    engine::Task<> LoadInfo();
    void MatchScreenHeight(bool byHeight);

    bool m_Loaded = false;
};
