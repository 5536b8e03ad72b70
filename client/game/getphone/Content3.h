// The red-packet pieces of the collect-phone page: "pieces / 100", a bar, and a get button
// that becomes usable at 100 pieces. Main thread only.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"

namespace engine {
class Button;
class ComponentRegistry;
class RectTransform;
class Text;
}  // namespace engine

class Content3 : public engine::Behaviour {
public:
    std::shared_ptr<engine::Text> num;
    std::shared_ptr<engine::RectTransform> progress;
    std::shared_ptr<engine::Button> getBtn;

    void Init(int pieces);
    void OnGetClicked();

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
};
