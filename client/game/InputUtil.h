// Whether the current press is on the page UI, so that presses meant for a page do not also
// reach the sprites of the scene under it. Main thread only; reads the current frame's
// pointer state.
#pragma once

#include <vector>

#include "engine/ui/EventSystem.h"

class InputUtil {
public:
    // When set, every press counts as on the UI (a page that wants the scene left alone).
    static bool& isOnUI();

    static bool CheckMouseOnUI();

private:
    static std::vector<engine::RaycastResult>& Results();
};
