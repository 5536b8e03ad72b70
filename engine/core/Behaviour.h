// A component with an enabled flag and the frame's lifecycle calls. When each call runs
// (objects created inactive, activated later, disabled, destroyed) is written down in
// docs/frame.md. A call that throws is logged with the object's path; the frame goes on.
// Main thread only.
#pragma once

#include "engine/async/FrameScheduler.h"
#include "engine/core/Component.h"

#include <functional>
#include <vector>

namespace engine {

class Behaviour : public Component {
public:
    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const;

    // Calls `callback` after `seconds` of scaled time; repeating every `interval` seconds when
    // given. These go on while the behaviour is disabled and end when it is destroyed.
    void Invoke(double seconds, std::function<void()> callback);
    void InvokeRepeating(double seconds, double interval, std::function<void()> callback);
    void CancelInvoke();

protected:
    Behaviour() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class LifecycleRunner;

    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_OnEnableCalled = false;
    bool m_Started = false;
    bool m_StartQueued = false;
    bool m_OnDestroyCalled = false;
    int m_UpdateSlot = -1;
    std::vector<TimerHandle> m_Invokes;
};

}  // namespace engine
