#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// A frame longer than this many loops skips the loop events in between; a tiny duration
// with endless loops must not stall the frame.
constexpr int kMaxLoopEventsPerStep = 1000;
}  // namespace

Tween::Tween(float duration) : m_Duration(std::max(0.0f, duration)) {}

Tween& Tween::SetEase(Ease ease, float overshoot) {
    m_Ease = ease;
    m_Overshoot = overshoot;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    m_Delay = std::max(0.0f, seconds);
    if (!m_Started) m_DelayLeft = m_Delay;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    m_Loops = loops < 0 ? -1 : std::max(1, loops);
    m_LoopType = type;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    m_AutoKill = autoKill;
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    m_Unscaled = unscaled;
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    m_Target = target;
    return *this;
}

Tween& Tween::SetLink(std::function<TweenLinkState()> probe) {
    m_Link = std::move(probe);
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    m_OnStart = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    m_OnUpdate = std::move(callback);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> callback) {
    m_OnStepComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    m_OnComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
    m_OnKill = std::move(callback);
    return *this;
}

TweenLinkState Tween::LinkState() const {
    return m_Link ? m_Link() : TweenLinkState::Alive;
}

int Tween::EffectiveLoops() const {
    // A zero-length tween has nothing to repeat.
    return m_Duration <= 0 ? 1 : m_Loops;
}

double Tween::FullDuration() const {
    const int loops = EffectiveLoops();
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(m_Duration) * loops;
}

int Tween::LoopIndexAt(double position) const {
    if (m_Duration <= 0) return 0;
    // A position exactly on a loop boundary still shows the end of the earlier loop, like the
    // last loop shows its end at the finish.
    int index = static_cast<int>(std::ceil((position - kTimeEpsilon) / m_Duration)) - 1;
    const int loops = EffectiveLoops();
    if (loops > 0) index = std::min(index, loops - 1);
    return std::max(0, index);
}

int Tween::LoopsDoneAt(double position) const {
    if (m_Duration <= 0) return 0;
    int done = static_cast<int>(std::floor((position + kTimeEpsilon) / m_Duration));
    const int loops = EffectiveLoops();
    if (loops > 0) done = std::min(done, loops - 1);
    return std::max(0, done);
}

double Tween::LocalAt(double position) const {
    if (m_Duration <= 0) return 0;
    const int index = LoopIndexAt(position);
    const double raw =
        std::clamp(position - static_cast<double>(index) * m_Duration, 0.0, static_cast<double>(m_Duration));
    const bool backward = m_LoopType == LoopType::Yoyo && index % 2 == 1;
    return backward ? m_Duration - raw : raw;
}

float Tween::Progress(double local) const {
    const float t = m_Duration > 0 ? static_cast<float>(local / m_Duration) : 1.0f;
    return EaseValue(m_Ease, std::clamp(t, 0.0f, 1.0f), m_Overshoot);
}

void Tween::Fire(const std::function<void()>& callback) {
    if (!callback) return;
    // A copy, so that a callback that replaces itself or kills the tween runs to its end.
    auto protect = shared_from_this();
    auto copy = callback;
    copy();
}

void Tween::EnsureStarted() {
    if (m_Started) return;
    m_Started = true;
    Startup();
    Fire(m_OnStart);
}

void Tween::MoveTo(double position) {
    const double full = FullDuration();
    position = std::clamp(position, 0.0, full);
    if (position > full - kTimeEpsilon) position = full;
    if (position < m_Position) {
        // Only a sequence playing backwards moves a tween back; that fires nothing.
        m_Complete = false;
        m_Position = position;
        m_CompletedLoops = LoopsDoneAt(position);
        ApplyLocal(LocalAt(position), false);
        return;
    }
    const int oldLoop = LoopIndexAt(m_Position);
    const int newLoop = LoopIndexAt(position);
    for (int loop = std::max(oldLoop, newLoop - kMaxLoopEventsPerStep); loop < newLoop; ++loop) {
        // The end of this loop (unless the frame that fell on it showed and reported it),
        // then the start of the next.
        const bool backward = m_LoopType == LoopType::Yoyo && loop % 2 == 1;
        if (loop >= m_CompletedLoops) {
            ApplyLocal(backward ? 0.0 : m_Duration, false);
            m_CompletedLoops = loop + 1;
            Fire(m_OnStepComplete);
            if (m_Killed) return;
        }
        // A forward pass starts afresh, after a backward one too, so that a sequence runs
        // its callbacks at time 0 on every pass that starts there.
        if (m_LoopType == LoopType::Restart || backward) ApplyLocal(0.0, true);
    }
    m_CompletedLoops = std::max(m_CompletedLoops, newLoop);
    m_Position = position;
    ApplyLocal(LocalAt(position), false);
    Fire(m_OnUpdate);
    if (m_Killed) return;
    if (position >= full && !m_Complete) {
        m_Complete = true;
        m_CompletedLoops = EffectiveLoops();
        Fire(m_OnStepComplete);
        Fire(m_OnComplete);
        if (m_AutoKill && !m_InSequence && !m_Killed) Kill(false);
        return;
    }
    // A frame that falls on the end of a loop shows that end and reports it now; the next
    // loop starts from the next frame.
    const int done = LoopsDoneAt(position);
    if (done > m_CompletedLoops) {
        m_CompletedLoops = done;
        Fire(m_OnStepComplete);
    }
}

void Tween::Tick(double dt) {
    if (m_Killed || !m_Playing || m_Complete) return;
    if (m_DelayLeft > 0) {
        m_DelayLeft -= dt;
        if (m_DelayLeft > 0) return;
        dt = -m_DelayLeft;
        m_DelayLeft = 0;
    }
    EnsureStarted();
    if (m_Killed) return;
    MoveTo(m_Position + dt);
}

void Tween::SeekInSequence(double position) {
    if (m_Killed) return;
    if (position < m_Position) {
        if (m_Started) MoveTo(position);
        return;
    }
    EnsureStarted();
    if (position > m_Position || !m_Complete) MoveTo(position);
}

void Tween::ResetToStart(bool jump) {
    m_Complete = false;
    m_Position = 0;
    m_CompletedLoops = 0;
    if (m_Started) ApplyLocal(0.0, jump);
}

void Tween::Play() {
    if (!m_Killed) m_Playing = true;
}

void Tween::Pause() {
    m_Playing = false;
}

void Tween::Restart(bool includeDelay) {
    if (m_Killed) return;
    ResetToStart(true);
    m_DelayLeft = includeDelay ? m_Delay : 0;
    m_Playing = true;
}

void Tween::Rewind() {
    if (m_Killed) return;
    ResetToStart(true);
    m_DelayLeft = m_Delay;
    m_Playing = false;
}

void Tween::Complete() {
    if (m_Killed || m_Complete || EffectiveLoops() < 0) return;
    auto protect = shared_from_this();
    m_DelayLeft = 0;
    EnsureStarted();
    if (!m_Killed) MoveTo(FullDuration());
}

void Tween::Kill(bool complete) {
    if (m_Killed) return;
    auto protect = shared_from_this();
    if (complete) {
        // Completing must not auto-kill half-way: the kill below runs the kill callback once.
        const bool autoKill = m_AutoKill;
        m_AutoKill = false;
        Complete();
        m_AutoKill = autoKill;
        if (m_Killed) return;
    }
    m_Killed = true;
    m_Playing = false;
    KillChildren();
    auto onKill = std::move(m_OnKill);
    // Drop every callback: a lambda that captured the tween's object must not keep it alive.
    m_OnStart = m_OnUpdate = m_OnStepComplete = m_OnComplete = nullptr;
    m_Link = nullptr;
    if (onKill) onKill();
}

}  // namespace engine
