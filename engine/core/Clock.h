// Monotonic clocks that drive the frame: the steady system clock, and a manual clock that
// moves only when told (tests and headless runs). Seconds as double. The frame's pacing wait
// goes through the clock too, so a clock that is not the system's decides what a wait means.
// A clock is read and waited on on the main thread; a manual clock may be moved from the main
// thread only.
#pragma once

#include <chrono>
#include <thread>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
    // Lets `seconds` of this clock's time pass before returning (the pacing wait at the end of
    // a frame). Zero, a negative or a NaN duration returns at once.
    virtual void WaitFor(double seconds) = 0;
};

class SteadyClock final : public Clock {
public:
    SteadyClock() : m_Start(std::chrono::steady_clock::now()) {}
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Start).count();
    }
    void WaitFor(double seconds) override {
        if (seconds > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }

private:
    std::chrono::steady_clock::time_point m_Start;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 0.0) : m_Now(start) {}
    double Now() const override { return m_Now; }
    // Returns at once without moving: only Advance and Set move a manual clock, so a run on it
    // never blocks and its time is exactly what the test made it.
    void WaitFor(double) override {}
    void Advance(double seconds) { m_Now += seconds; }
    void Set(double now) { m_Now = now; }

private:
    double m_Now;
};

}  // namespace engine
