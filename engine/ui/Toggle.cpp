/*
 * Every change of state goes through Toggle::Set, which asks the group for permission to turn off,
 * stores the value, updates the check graphic, makes the group turn the others off, and then tells
 * listeners. Toggles and groups hold each other weakly, so neither keeps the other alive. Only
 * enabled toggles are registered, and the group's rules bind only those. A group lifts its own
 * allowSwitchOff for a moment when it has to turn toggles off itself.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/core/WeakList.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (auto group = m_Group.lock()) {
        group->Register(this);
        // A toggle that comes back (or is loaded) on takes over from whichever was on.
        if (m_IsOn) group->NotifyToggleOn(this, true);
    }
    ShowGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    // The toggle keeps its on state but no longer counts for the group; OnEnable registers it
    // again.
    if (auto group = m_Group.lock()) group->Unregister(this);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (auto old = m_Group.lock()) old->Unregister(this);
    m_Group = group ? group->WeakFromThis<ToggleGroup>() : std::weak_ptr<ToggleGroup>();
    // A disabled toggle only remembers its group, and joins it in OnEnable.
    if (group && IsActiveAndEnabled()) {
        group->Register(this);
        if (m_IsOn) group->NotifyToggleOn(this, true);
    }
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    // An unchanged value ends here, so listeners are not told twice and a group turning toggles
    // off cannot loop back.
    if (m_IsOn == on) return;
    auto group = m_Group.lock();
    if (!on && group && IsActiveAndEnabled() && !group->AllowsOff(this)) return;
    // Stored before the group acts, so listeners of the toggles being turned off already see this
    // one on. If B is clicked while A is on, A's listeners get false first, then B's get true.
    m_IsOn = on;
    ShowGraphic();
    if (on && group && IsActiveAndEnabled()) group->NotifyToggleOn(this, notify);
    if (notify) {
        // Holds a reference so that a listener dropping the last owner cannot destroy this toggle
        // during the call.
        auto self = SharedFromThis<Toggle>();
        onValueChanged.Invoke(m_IsOn);
    }
}

void Toggle::ShowGraphic() {
    if (auto check = graphic.lock()) check->SetEnabled(m_IsOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    // Clicking the only toggle that is on in a strict group does nothing, because Set refuses it.
    SetIsOn(!m_IsOn);
}

void ToggleGroup::Start() {
    EnsureValidState();
}

void ToggleGroup::EnsureValidState() {
    if (allowSwitchOff || AnyTogglesOn()) return;
    for (const auto& weak : m_Toggles) {
        auto first = weak.lock();
        if (!first || !first->IsActiveAndEnabled()) continue;
        // Goes through SetIsOn, so listeners hear of the automatic choice. Returning straight
        // after means the loop never resumes on a list they may have changed.
        first->SetIsOn(true);
        return;
    }
}

void ToggleGroup::Register(Toggle* toggle) {
    // Removing first avoids a duplicate entry and moves a returning toggle to the end, behind the
    // others in EnsureValidState's order.
    Unregister(toggle);
    m_Toggles.push_back(toggle->WeakFromThis<Toggle>());
}

void ToggleGroup::Unregister(Toggle* toggle) {
    EraseWeak(m_Toggles, toggle);
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    auto toggles = m_Toggles;  // listeners may change the group
    for (const auto& weak : toggles) {
        auto other = weak.lock();
        if (!other || other.get() == toggle || !other->IsOn()) continue;
        // Turned off through the group: the "last one on" rule does not apply here.
        bool saved = allowSwitchOff;
        allowSwitchOff = true;
        if (notify) {
            other->SetIsOn(false);
        } else {
            other->SetIsOnWithoutNotify(false);
        }
        allowSwitchOff = saved;
    }
}

bool ToggleGroup::AllowsOff(const Toggle* toggle) const {
    if (allowSwitchOff) return true;
    for (const auto& weak : m_Toggles) {
        auto other = weak.lock();
        if (other && other.get() != toggle && other->IsOn()) return true;
    }
    return false;
}

bool ToggleGroup::AnyTogglesOn() const {
    return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const auto& weak : m_Toggles) {
        auto toggle = weak.lock();
        if (toggle && toggle->IsOn()) on.push_back(toggle.get());
    }
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool saved = allowSwitchOff;
    // Without this, AllowsOff would refuse the last toggle still on.
    allowSwitchOff = true;
    for (Toggle* toggle : ActiveToggles()) {
        if (notify) {
            toggle->SetIsOn(false);
        } else {
            toggle->SetIsOnWithoutNotify(false);
        }
    }
    allowSwitchOff = saved;
}

}  // namespace engine
