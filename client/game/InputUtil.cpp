/*
 * Answers whether a press belongs to the UI, trying the cheapest evidence first: the override
 * flag, then the event system's answer for each pointer, then a full raycast.
 */
#include "client/game/InputUtil.h"

#include "client/framework/ApplicationState.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/UISystem.h"

namespace {

struct InputUtilState {
    bool isOnUI = false;
    std::vector<engine::RaycastResult> results;
};

}  // namespace

bool& InputUtil::isOnUI() {
    return ApplicationState<InputUtilState>().isOnUI;
}

std::vector<engine::RaycastResult>& InputUtil::Results() {
    return ApplicationState<InputUtilState>().results;
}

bool InputUtil::CheckMouseOnUI() {
    if (isOnUI()) return true;
    auto* events = engine::EventSystem::Current();
    auto* ui = engine::UISystem::Current();
    if (events == nullptr || ui == nullptr) return false;
    const auto& input = ui->Input();
    // With no touches the mouse is asked for, under pointer id -1.
    if (input.TouchCount() == 0) return events->IsPointerOverGameObject(-1);
    for (const auto& touch : input.Touches()) {
        if (events->IsPointerOverGameObject(touch.fingerId)) return true;
    }
    // Reached only when touches exist but none was reported over an object; the shared list is
    // reused between calls.
    auto& results = Results();
    results.clear();
    events->RaycastAll(input.MousePosition(), results);
    return !results.empty();
}
