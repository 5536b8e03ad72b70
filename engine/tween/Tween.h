// A tween: something animated along a timeline of delay, duration and loops, advanced once
// per frame by its TweenManager (or by the Sequence that holds it). Main thread only.
// Shared-owned: the manager keeps an active tween alive, so callers may drop their handle.
// A tween linked to an object waits while the object is inactive and is killed with it.
#pragma once

#include <functional>
#include <memory>

#include "engine/tween/Ease.h"

namespace engine {

class Sequence;
class TweenManager;

enum class LoopType { Restart, Yoyo };

// What a linked tween learns about its object each frame.
enum class TweenLinkState { Alive, Inactive, Gone };

class Tween : public std::enable_shared_from_this<Tween> {
public:
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;
    virtual ~Tween() = default;

    Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
    Tween& SetDelay(float seconds);
    // loops = -1 repeats without end; a yoyo loop plays every second loop backwards.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // With auto-kill off a finished tween stays (complete, not playing) so that its
    // completion can be polled and it can be restarted; it is then killed by hand.
    Tween& SetAutoKill(bool autoKill);
    Tween& SetUnscaledTime(bool unscaled);
    // The target is the key that TweenManager::Kill(target) matches.
    Tween& SetTarget(const void* target);
    Tween& SetLink(std::function<TweenLinkState()> probe);

    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnStepComplete(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    void Play();
    void Pause();
    // Back to the start (values included), then playing again; the delay runs again when
    // includeDelay is set.
    void Restart(bool includeDelay = true);
    // Back to the start, paused.
    void Rewind();
    // Jumps to the end and runs the completion; does nothing for an endless tween.
    void Complete();
    // Ends the tween. The completion callback runs only when complete is set (and the tween
    // had not completed yet); the kill callback always runs.
    void Kill(bool complete = false);

    bool IsActive() const { return !m_Killed; }
    bool IsPlaying() const { return !m_Killed && m_Playing && !m_Complete; }
    bool IsComplete() const { return m_Complete; }
    float Duration() const { return m_Duration; }
    // Every loop, without the delay; infinity for an endless tween.
    double FullDuration() const;
    // Time played on the timeline, without the delay.
    double Position() const { return m_Position; }
    int CompletedLoops() const { return m_CompletedLoops; }
    int Loops() const { return m_Loops; }
    float Delay() const { return m_Delay; }
    bool IsUnscaledTime() const { return m_Unscaled; }
    const void* Target() const { return m_Target; }
    bool IsInSequence() const { return m_InSequence; }
    // A sequence without a link of its own is gone as soon as one of its tweens' objects is.
    virtual TweenLinkState LinkState() const;

    // Advances the tween by dt seconds of its own time kind.
    void Tick(double dt);

protected:
    // Frame times add up in doubles while durations are floats: a one-second tween must end
    // on the frame whose clock reads one second, not one frame later.
    static constexpr double kTimeEpsilon = 1e-5;

    explicit Tween(float duration);

    // Runs once, when the timeline first reaches its start: value tweens read their start
    // value here, so that a tween that begins after another one continues from where the
    // first one left the value.
    virtual void Startup() {}
    // Shows the timeline at local time 0..Duration() of one loop (already mirrored for the
    // backward half of a yoyo). A jump is a reset to the start that must not fire events.
    virtual void ApplyLocal(double local, bool jump) = 0;
    virtual void KillChildren() {}

    float Progress(double local) const;
    void SetDurationInternal(float duration) { m_Duration = duration; }
    bool HasStarted() const { return m_Started; }
    bool HasLink() const { return static_cast<bool>(m_Link); }

private:
    friend class Sequence;
    friend class TweenManager;

    void EnsureStarted();
    void MoveTo(double position);
    // Moves a sequence child to a position of its own timeline; backward moves fire nothing.
    void SeekInSequence(double position);
    void ResetToStart(bool jump);
    // The loop shown at a position: on a loop boundary, still the earlier one.
    int LoopIndexAt(double position) const;
    // Loops ended by a position, an end within the frame-time tolerance counting as
    // reached; the last loop's end is the completion and is not counted here.
    int LoopsDoneAt(double position) const;
    double LocalAt(double position) const;
    int EffectiveLoops() const;
    void Fire(const std::function<void()>& callback);

    float m_Duration;
    float m_Delay = 0;
    double m_DelayLeft = 0;
    Ease m_Ease = kDefaultEase;
    float m_Overshoot = kDefaultOvershoot;
    int m_Loops = 1;
    LoopType m_LoopType = LoopType::Restart;
    bool m_AutoKill = true;
    bool m_Unscaled = false;
    bool m_Playing = true;
    bool m_Started = false;
    bool m_Complete = false;
    bool m_Killed = false;
    bool m_InSequence = false;
    double m_Position = 0;
    int m_CompletedLoops = 0;
    const void* m_Target = nullptr;
    std::function<TweenLinkState()> m_Link;
    std::function<void()> m_OnStart;
    std::function<void()> m_OnUpdate;
    std::function<void()> m_OnStepComplete;
    std::function<void()> m_OnComplete;
    std::function<void()> m_OnKill;
};

}  // namespace engine
