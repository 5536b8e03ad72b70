// A timeline of tweens, intervals and callbacks that plays as one tween: loops, yoyo,
// pause, kill and completion apply to the whole. Main thread only. A tween put into a
// sequence leaves its manager and is driven by the sequence alone; its own delay becomes
// an offset on the sequence's timeline. Callbacks run when a forward pass reaches them: on
// every loop of a restart loop, on every forward pass of a yoyo; backward passes run none.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
public:
    Sequence();

    // After everything placed so far.
    Sequence& Append(std::shared_ptr<Tween> tween);
    // At the start of the last appended item, so that both play together.
    Sequence& Join(std::shared_ptr<Tween> tween);
    // At a fixed time of the sequence.
    Sequence& Insert(float atTime, std::shared_ptr<Tween> tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atTime, std::function<void()> callback);

    std::size_t ItemCount() const { return m_Items.size(); }
    TweenLinkState LinkState() const override;

protected:
    void ApplyLocal(double local, bool jump) override;
    void KillChildren() override;

private:
    struct Item {
        double start = 0;
        std::shared_ptr<Tween> tween;  // empty for a callback
        std::function<void()> callback;
    };

    void Place(double start, std::shared_ptr<Tween> tween);
    void Extend(double end);

    std::vector<Item> m_Items;  // kept sorted by start, in insertion order for equal starts
    double m_End = 0;           // where the next Append goes
    double m_LastStart = 0;     // where a Join goes
    double m_Local = -1;        // the last local time shown; below 0 before the start
};

}  // namespace engine
