/*
 * Reports changes of the enabled flag to the lifecycle runner and holds the handles of a
 * behaviour's timers so that they can be cancelled together.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/LifecycleRunner.h"

#include <algorithm>

namespace engine {

void Behaviour::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    // The flag is already stored, so a change made before attachment is kept without needing a
    // running Application.
    if (!IsAttached() || IsDestroyed()) return;
    Application::Require("Behaviour::SetEnabled").Lifecycle().BehaviourEnabledChanged(*this);
}

bool Behaviour::IsActiveAndEnabled() const {
    return m_Enabled && !IsDestroyed() && IsAttached() && GetGameObject().ActiveInHierarchy();
}

void Behaviour::Invoke(double seconds, std::function<void()> callback) {
    // An interval of zero stands for a single call.
    InvokeRepeating(seconds, 0.0, std::move(callback));
}

void Behaviour::InvokeRepeating(double seconds, double interval, std::function<void()> callback) {
    if (IsLifeEnded()) return;
    auto& scheduler = FrameScheduler::Require("Behaviour::Invoke");
    // Drops finished timers before adding one, so repeated one-shot calls do not pile up handles.
    std::erase_if(m_Invokes, [](const TimerHandle& handle) { return !handle.IsActive(); });
    m_Invokes.push_back(scheduler.ScheduleTimer(TimeKind::Scaled, seconds, interval, std::move(callback)));
}

void Behaviour::CancelInvoke() {
    for (auto& handle : m_Invokes) handle.Cancel();
    m_Invokes.clear();
}

}  // namespace engine
