// A tween of one value reached through a getter and a setter. The start value is read when
// the tween first starts (after its delay), not when it is created. Main thread only; the
// getter and setter must stay valid while the tween is active (link the tween to the object
// they touch so that it dies with it).
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "engine/tween/Tween.h"

namespace engine {

// How a value type is blended; specialise for types without arithmetic operators.
template <class T>
struct TweenValueTraits {
    static T Lerp(const T& from, const T& to, float t) { return from + (to - from) * t; }
};

template <class T>
class Tweener : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    Tweener(Getter getter, Setter setter, T end, float duration)
        : Tween(duration), m_Getter(std::move(getter)), m_Setter(std::move(setter)), m_End(std::move(end)) {}

    // Starts from this value instead of the current one.
    Tweener& From(T start) {
        m_ExplicitStart = std::move(start);
        return *this;
    }
    const T& StartValue() const { return m_Start; }
    const T& EndValue() const { return m_End; }

protected:
    void Startup() override { m_Start = m_ExplicitStart ? *m_ExplicitStart : m_Getter(); }
    void ApplyLocal(double local, bool) override {
        m_Setter(TweenValueTraits<T>::Lerp(m_Start, m_End, Progress(local)));
    }

private:
    Getter m_Getter;
    Setter m_Setter;
    T m_Start{};
    T m_End;
    std::optional<T> m_ExplicitStart;
};

}  // namespace engine
