// The partner home's top section: the energy text and the produce button (closed until the
// energy reaches 100), the help, close and invite-code buttons. Main thread only; holds its
// page weakly.
#pragma once

#include <memory>

#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"

namespace engine {
class Button;
class ComponentRegistry;
class Text;
}  // namespace engine

class ShareView;

class TitleUI : public engine::Behaviour {
public:
    static constexpr const char* kProducedToast = "收入已发放";

    std::shared_ptr<engine::Button> corBtn;
    std::shared_ptr<engine::Text> num;
    std::shared_ptr<engine::Button> helpButton;
    std::shared_ptr<engine::Button> closeButton;
    std::shared_ptr<engine::Button> codeButton;
    std::weak_ptr<ShareView> shareView;

    void Init(int cooperation_energy);

    void OnHelpClicked();
    void OnCloseClicked();
    engine::Task<> OnCorpClicked();
    engine::Task<> OnCodeClicked();

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
};
