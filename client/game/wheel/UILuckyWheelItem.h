// The lucky wheel's prize notes, "Game/UILuckyWheelItem": what each prize pays and how many
// spins a day there are, laid out in its template; its only control closes it. Main thread only.
#pragma once

#include <memory>

#include "client/framework/UIBasePage.h"

namespace engine {
class Button;
class ComponentRegistry;
}  // namespace engine

class UILuckyWheelItem : public UIBasePage {
public:
    std::shared_ptr<engine::Button> closeButton;

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
};
