/*
 * Holds tweens in one list and advances them once per frame, through a callback that Install
 * registers with the application. Update walks the list by index, and Sweep alone removes entries
 * from it. While m_Updating is set, Kill and KillAll leave the removal to the Sweep that ends the
 * update. A tween that belongs to a sequence is passed over here and dropped from the list.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/async/MainThread.h"
#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "engine/log/Debug.h"

namespace engine {

TweenManager::TweenManager() : m_Random(std::random_device{}()) {}

TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Install(Application& app) {
    // Returning the registered manager keeps the frame callback from being added twice, which
    // would advance the tweens twice per frame.
    if (auto* existing = app.Services().Find<TweenManager>()) return *existing;
    auto manager = std::make_shared<TweenManager>();
    app.Services().Provide<TweenManager>(manager);
    // The callback holds the manager weakly, so it does not extend its life and does nothing once
    // the manager is gone.
    std::weak_ptr<TweenManager> weak = manager;
    // The callback belongs to the application, so the reference to it stays valid.
    app.AddFrameCallback(FramePhase::Animation, [weak, &app] {
        if (auto live = weak.lock()) live->Update(app.Frame().deltaTime, app.Frame().unscaledDeltaTime);
    });
    return *manager;
}

TweenManager& TweenManager::Current() {
    return Install(Application::Require("TweenManager"));
}

std::shared_ptr<Sequence> TweenManager::CreateSequence() {
    ORCHARD_ASSERT_MAIN_THREAD("TweenManager::CreateSequence");
    auto sequence = std::make_shared<Sequence>();
    Add(sequence);
    return sequence;
}

void TweenManager::Add(std::shared_ptr<Tween> tween) {
    ORCHARD_ASSERT_MAIN_THREAD("TweenManager::Add");
    if (!tween) throw std::invalid_argument("TweenManager: cannot add an empty tween");
    m_Tweens.push_back(std::move(tween));
}

void TweenManager::Update(double scaledDelta, double unscaledDelta) {
    ORCHARD_ASSERT_MAIN_THREAD("TweenManager::Update");
    // A snapshot: callbacks may create or kill tweens during the pass.
    const std::size_t count = m_Tweens.size();
    m_Updating = true;
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, not a reference: a callback that adds a tween may reallocate m_Tweens during the
        // Tick.
        std::shared_ptr<Tween> tween = m_Tweens[i];
        if (!tween->IsActive() || tween->IsInSequence()) continue;
        try {
            const TweenLinkState link = tween->LinkState();
            if (link == TweenLinkState::Gone) {
                tween->Kill(false);
                continue;
            }
            // The tween stays in the list and resumes from where it stood when its object is
            // active again.
            if (link == TweenLinkState::Inactive) continue;
            tween->Tick(tween->IsUnscaledTime() ? unscaledDelta : scaledDelta);
        } catch (const std::exception& e) {
            // One failing tween (a throwing setter or callback) must not stop the others.
            Debug::LogException(e);
            // Killed so that it does not fail again on every later frame.
            tween->Kill(false);
        }
    }
    m_Updating = false;
    Sweep();
}

void TweenManager::Sweep() {
    std::erase_if(m_Tweens, [](const std::shared_ptr<Tween>& t) { return !t->IsActive() || t->IsInSequence(); });
}

int TweenManager::Kill(const void* target, bool complete) {
    ORCHARD_ASSERT_MAIN_THREAD("TweenManager::Kill");
    int killed = 0;
    // TweensOf returns its own list, so callbacks run by Kill may change m_Tweens without
    // disturbing this loop.
    for (auto& tween : TweensOf(target)) {
        tween->Kill(complete);
        ++killed;
    }
    // Erasing during an update would shift entries below the count that Update took, making it
    // skip tweens or index past the end.
    if (!m_Updating) Sweep();
    return killed;
}

int TweenManager::KillAll(bool complete) {
    ORCHARD_ASSERT_MAIN_THREAD("TweenManager::KillAll");
    auto all = m_Tweens;
    int killed = 0;
    for (auto& tween : all) {
        // Checked again for each tween, since the callback of one killed earlier may have ended
        // this one; it is then not counted.
        if (!tween->IsActive() || tween->IsInSequence()) continue;
        tween->Kill(complete);
        ++killed;
    }
    if (!m_Updating) Sweep();
    return killed;
}

std::vector<std::shared_ptr<Tween>> TweenManager::TweensOf(const void* target) const {
    std::vector<std::shared_ptr<Tween>> found;
    // A null key matches nothing, so Kill(nullptr) returns 0 instead of killing the tweens that
    // have no target.
    if (!target) return found;
    for (const auto& tween : m_Tweens)
        if (tween->IsActive() && !tween->IsInSequence() && tween->Target() == target) found.push_back(tween);
    return found;
}

std::size_t TweenManager::ActiveCount() const {
    // Counted rather than taken from size(), because ended tweens stay in the list until the next
    // Sweep.
    return static_cast<std::size_t>(std::count_if(m_Tweens.begin(), m_Tweens.end(),
                                                  [](const auto& t) { return t->IsActive() && !t->IsInSequence(); }));
}

}  // namespace engine
