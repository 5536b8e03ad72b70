// What the automation driver reports about layers it does not own: the toasts the game
// shows and the HTTP requests in flight. The client provides one as a service of the
// Application, records each toast it shows and points `requestsInFlight` at its transport.
// Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class AutomationHooks {
public:
    struct Toast {
        std::string text;
        long long frame = 0;
        double time = 0;  // unscaled seconds since start-up
    };

    // Records a toast at the current application's frame and time.
    void RecordToast(std::string text);
    const std::vector<Toast>& Toasts() const { return m_Toasts; }

    // HTTP requests that have not finished; unset means none are tracked.
    std::function<std::size_t()> requestsInFlight;

private:
    std::vector<Toast> m_Toasts;
};

}  // namespace engine
