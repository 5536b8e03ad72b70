// The device's wall clock in Unix seconds, kept apart from the frame clock so that a test can
// move the date while real time goes on (or the reverse). Read on the main thread.
#pragma once

#include <chrono>

namespace engine {

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual double UnixSeconds() const = 0;
};

class SystemWallClock final : public WallClock {
public:
    double UnixSeconds() const override {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    }
};

class ManualWallClock final : public WallClock {
public:
    explicit ManualWallClock(double unixSeconds) : m_Now(unixSeconds) {}
    double UnixSeconds() const override { return m_Now; }
    void Set(double unixSeconds) { m_Now = unixSeconds; }
    void Advance(double seconds) { m_Now += seconds; }

private:
    double m_Now;
};

}  // namespace engine
