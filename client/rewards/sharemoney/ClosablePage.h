// A partner page whose close button (field closeButton) plays the click sound and closes it:
// the base of the static information pages and of every partner page with a close or back
// button. Main thread only.
#pragma once

#include <memory>

#include "client/framework/UIBasePage.h"

namespace engine {
class Button;
class ComponentRegistry;
}  // namespace engine

class ClosablePage : public UIBasePage {
public:
    std::shared_ptr<engine::Button> closeButton;

    virtual void OnCloseClicked();

    // Registers the abstract base with its field.
    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
};
