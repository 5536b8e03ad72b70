/*
 * Builds a list of tweens and callbacks sorted by start time and plays it back as one tween.
 * Tweens and callbacks can be added only until the sequence starts; each addition stretches the
 * total duration as needed. Playback then arrives through ApplyLocal, which turns the sequence's
 * local time into a position for each child. The last time shown, m_Local, decides both the
 * direction of a pass and which callbacks are due.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

Sequence::Sequence() : Tween(0) {}

void Sequence::Extend(double end) {
    SetDurationInternal(static_cast<float>(std::max<double>(Duration(), end)));
}

// All checks come before the first change, so a rejected tween keeps its delay and stays free for
// use elsewhere. An endless tween is refused because its end would make the duration infinite.
void Sequence::Place(double start, std::shared_ptr<Tween> tween) {
    if (!tween) throw std::invalid_argument("Sequence: cannot add an empty tween");
    if (tween.get() == this) throw std::invalid_argument("Sequence: cannot contain itself");
    if (tween->m_InSequence) throw std::invalid_argument("Sequence: tween already belongs to a sequence");
    if (!tween->IsActive()) throw std::invalid_argument("Sequence: cannot add a killed tween");
    if (std::isinf(tween->FullDuration()))
        throw std::invalid_argument("Sequence: cannot hold an endlessly looping tween");
    if (HasStarted()) throw std::logic_error("Sequence: cannot change a sequence that has started");
    tween->m_InSequence = true;
    tween->m_Playing = true;
    // The delay moves into the start time and is then cleared, or it would count twice. A 2 s
    // tween with a 0.5 s delay placed at 1 starts at 1.5 and ends at 3.5.
    start += tween->Delay();
    tween->m_Delay = 0;
    tween->m_DelayLeft = 0;
    Extend(start + tween->FullDuration());
    m_LastStart = start;
    Item item;
    item.start = start;
    item.tween = std::move(tween);
    auto at =
        std::upper_bound(m_Items.begin(), m_Items.end(), start, [](double s, const Item& i) { return s < i.start; });
    m_Items.insert(at, std::move(item));
}

Sequence& Sequence::Append(std::shared_ptr<Tween> tween) {
    const double start = m_End;
    Place(start, std::move(tween));
    m_End = Duration();
    return *this;
}

Sequence& Sequence::Join(std::shared_ptr<Tween> tween) {
    Place(m_LastStart, std::move(tween));
    m_End = std::max<double>(m_End, Duration());
    return *this;
}

Sequence& Sequence::Insert(float atTime, std::shared_ptr<Tween> tween) {
    Place(std::max(0.0f, atTime), std::move(tween));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // A negative interval counts as zero. Extending here makes a trailing interval lengthen the
    // sequence even if nothing follows it.
    m_End += std::max(0.0f, seconds);
    Extend(m_End);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    return InsertCallback(static_cast<float>(m_End), std::move(callback));
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
    if (HasStarted()) throw std::logic_error("Sequence: cannot change a sequence that has started");
    Item item;
    item.start = std::max(0.0f, atTime);
    item.callback = std::move(callback);
    Extend(item.start);
    auto at = std::upper_bound(m_Items.begin(), m_Items.end(), item.start,
                               [](double s, const Item& i) { return s < i.start; });
    m_Items.insert(at, std::move(item));
    return *this;
}

void Sequence::ApplyLocal(double local, bool jump) {
    auto protect = shared_from_this();
    if (jump) {
        // Back to the start: undo the children latest first, so that each one puts back the
        // value it found when it started.
        for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it)
            if (it->tween && it->tween->HasStarted()) it->tween->ResetToStart(true);
        // Below every start time, so that the next forward pass also runs callbacks placed at 0.
        m_Local = -1;
        return;
    }
    if (local >= m_Local) {
        const double previous = m_Local;
        for (auto& item : m_Items) {
            if (!IsActive()) return;
            if (item.callback) {
                // Due on the frame that reaches its time, even by a hair short of it.
                if (previous + kTimeEpsilon < item.start && item.start <= local + kTimeEpsilon) {
                    // The callback may kill this sequence, and KillChildren then clears
                    // item.callback; the copy keeps the running function alive.
                    auto callback = item.callback;
                    callback();
                }
            } else if (local >= item.start) {
                item.tween->SeekInSequence(local - item.start);
            }
        }
    } else {
        // Latest first, so that where two tweens drive the same value the earlier one writes last
        // and wins.
        for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it)
            if (it->tween) it->tween->SeekInSequence(std::max(0.0, local - it->start));
    }
    m_Local = local;
}

TweenLinkState Sequence::LinkState() const {
    if (HasLink()) return Tween::LinkState();
    // Without its own link, an inactive child object does not hold the sequence back; only a
    // destroyed one counts.
    for (const auto& item : m_Items)
        if (item.tween && item.tween->LinkState() == TweenLinkState::Gone) return TweenLinkState::Gone;
    return TweenLinkState::Alive;
}

void Sequence::KillChildren() {
    for (auto& item : m_Items) {
        if (item.tween) item.tween->Kill(false);
        item.callback = nullptr;
    }
}

}  // namespace engine
