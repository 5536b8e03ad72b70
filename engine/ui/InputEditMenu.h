// The edit menu that a long press on an input field opens above the field: a dark pill of
// Chinese actions (全选 select all, 复制 copy, 剪切 cut, 粘贴 paste) for a player without a
// keyboard. Its items take taps without being selectables, so tapping one keeps the field
// focused and its selection intact. Made and destroyed by its field; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class GameObject;
struct Sprite;

// One tappable item of the menu.
class InputEditMenuItem : public Behaviour, public IPointerDownHandler, public IPointerClickHandler {
public:
    std::function<void()> action;
    // Takes the press itself, so it does not reach the field below it and the release clicks it.
    void OnPointerDown(PointerEventData&) override {}
    void OnPointerClick(PointerEventData& event) override;

protected:
    void OnDestroy() override { action = nullptr; }
};

struct InputEditAction {
    std::string label;
    std::function<void()> run;
};

// Builds the menu as a child of `field` (the field's object), centred above it, on the
// nine-sliced `background` in its own colours, or on a flat dark brown one without it.
std::shared_ptr<GameObject> BuildInputEditMenu(GameObject& field, const std::vector<InputEditAction>& actions,
                                               const std::shared_ptr<Sprite>& background);

}  // namespace engine
