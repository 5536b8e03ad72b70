// Owns and advances every active tween once per frame. One per Application (a service);
// tests may create their own. Main thread only. A tween made during an update (by another
// tween's callback) takes its first step in the next one; a tween made earlier in the frame
// (in a behaviour's Update or a task resumed before the tween phase) takes this frame's step.
// Killed tweens are dropped at the end of the update that sees them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/tween/Sequence.h"
#include "engine/tween/Tweener.h"

namespace engine {

class Application;

class TweenManager {
public:
    TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager();

    // The application's manager, made and registered (as a service advanced in the frame's
    // animation phase) on first use.
    static TweenManager& Install(Application& app);
    // The current Application's manager; throws std::logic_error when no application runs.
    static TweenManager& Current();

    template <class T>
    std::shared_ptr<Tweener<T>> To(typename Tweener<T>::Getter getter, typename Tweener<T>::Setter setter, T end,
                                   float duration) {
        auto tween = std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), std::move(end), duration);
        Add(tween);
        return tween;
    }
    std::shared_ptr<Sequence> CreateSequence();
    // Takes charge of a tween built elsewhere (a custom Tween subclass).
    void Add(std::shared_ptr<Tween> tween);

    // Advances every tween by its own time kind. A tween whose link reports its object gone
    // is killed without completing; one whose object is inactive does not move.
    void Update(double scaledDelta, double unscaledDelta);

    // Kills the tweens whose target is the given key; returns how many.
    int Kill(const void* target, bool complete = false);
    int KillAll(bool complete = false);
    std::vector<std::shared_ptr<Tween>> TweensOf(const void* target) const;
    // Tweens still held (playing, paused, waiting or kept after completion).
    std::size_t ActiveCount() const;

    // Random numbers for shakes; seedable so a test can repeat a run.
    std::mt19937& Random() { return m_Random; }

private:
    void Sweep();

    std::vector<std::shared_ptr<Tween>> m_Tweens;
    std::mt19937 m_Random;
    bool m_Updating = false;
};

}  // namespace engine
