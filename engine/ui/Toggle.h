// An on/off control, optionally in a group in which at most one toggle is on (and, unless
// the group allows switching off, exactly one once the group has started: a toggle enabled
// while on takes over, and a group with none on turns its first one on). Its check graphic shows while it is on.
// Listeners get the new value. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/MulticastCallback.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    MulticastCallback<bool> onValueChanged;
    std::weak_ptr<Graphic> graphic;

    bool IsOn() const { return m_IsOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    ToggleGroup* Group() const { return m_Group.lock().get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& event) override;

protected:
    void OnEnable() override;
    // The check graphic may be set after the toggle enabled (a page built in code).
    void Start() override { ShowGraphic(); }
    void OnDisable() override;
    void OnDestroy() override { onValueChanged.Clear(); }

private:
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool m_IsOn = false;
    std::weak_ptr<ToggleGroup> m_Group;
};

class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);

    // Called by toggles.
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    void NotifyToggleOn(Toggle* toggle, bool notify);
    // Whether `toggle` may turn off (not when it is the group's only toggle that is on).
    bool AllowsOff(const Toggle* toggle) const;
    // Without switching off, turns the first registered toggle on when none is.
    void EnsureValidState();

protected:
    // Toggles register as they enable, so by the first frame the group knows them all.
    void Start() override;

private:
    std::vector<std::weak_ptr<Toggle>> m_Toggles;
};

}  // namespace engine
