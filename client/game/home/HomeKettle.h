// The home screen's way to the kettle: the watering tap's button on the home page
// ("CommonUI/watering"), the nearly-empty flag that stops a watering and the callback that
// ends a pour. Main thread only; every call finds the kettle of the loaded scene anew and
// does nothing when the scene has none.
#pragma once

#include <functional>

class HomeKettle {
public:
    static constexpr const char* kKettlePath = "watering";  // under the page's CommonUI

    // Enables or disables the kettle's button component; a disabled button ignores taps.
    static void SetTouchEnable(bool enabled);
    static bool TouchEnabled();
    static bool ReadyWateringRv();
    static void SetReadyWateringRv(bool ready);
    static void SetOnFinishiWatering(std::function<void()> callback);
};
