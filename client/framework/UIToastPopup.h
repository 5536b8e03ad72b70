// The self-closing toast through which every feature tells the player about failures and
// short confirmations. Show() is fire-and-forget: it records the toast in the Application's
// ToastHistory, writes it to the log, opens the page "Common/UIToastPopup" with the message
// and closes that page 2 seconds (scaled) after it opened. Every call opens its own page; a
// failure to open stays inside the toast's own task as a warning. The pill (the label's
// parent) grows to as many lines as the message needs, and toasts on screen stack (see
// ToastStack). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "client/framework/UIBasePage.h"
#include "engine/async/Task.h"

#include "engine/render/Geometry.h"

namespace engine {
class ComponentRegistry;
class RectTransform;
class Text;
}  // namespace engine

class UIToastPopup : public UIBasePage {
public:
    static constexpr const char* kPagePath = "Common/UIToastPopup";
    static constexpr double kShowSeconds = 2.0;

    std::shared_ptr<engine::Text> MessageLbl;

    static void Show(std::string message);

    void OnCreate(const UIArgs& objects) override;

    // The pill's height, and its placement `offset` canvas units above where the template
    // puts it.
    float PillHeight();
    void StackAbove(float offset);

    static void RegisterType(engine::ComponentRegistry& registry);

private:
    static constexpr float kPillPadding = 20;  // above and below the message

    static engine::Task<> ShowAsync(std::string message);
    engine::RectTransform* Pill();
    void FitPillToMessage();

    bool m_HasPillLayout = false;
    engine::Vec2 m_PillPosition;  // as the template places it
    float m_PillMinHeight = 0;
};
