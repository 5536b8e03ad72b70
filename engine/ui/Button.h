// A pressable control: clicked through the event system while interactable. Listeners run
// with the button held, so a listener that closes the button's page is safe; one that throws
// is logged and the others still run. Main thread only.
#pragma once

#include "engine/core/MulticastCallback.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    MulticastCallback<> onClick;

    void OnPointerClick(PointerEventData& event) override;
    // Clicks as the player would, when interactable; for scripts and tests.
    void Press();

protected:
    void OnDestroy() override { onClick.Clear(); }
};

}  // namespace engine
