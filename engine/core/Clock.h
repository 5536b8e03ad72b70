// Monotonic clocks that drive the frame: the steady system clock, and a manual clock that
// moves only when told (tests and headless runs). Seconds as double. A clock is read on the
// main thread; a manual clock may be moved from the main thread only.
#pragma once

#include <chrono>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
};

class SteadyClock final : public Clock {
public:
    SteadyClock() : m_Start(std::chrono::steady_clock::now()) {}
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Start).count();
    }

private:
    std::chrono::steady_clock::time_point m_Start;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 0.0) : m_Now(start) {}
    double Now() const override { return m_Now; }
    void Advance(double seconds) { m_Now += seconds; }
    void Set(double now) { m_Now = now; }

private:
    double m_Now;
};

}  // namespace engine
