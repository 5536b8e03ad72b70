// The running application's clocks, as the frame sees them (Application.h). Main thread
// only; each call throws std::logic_error when no application runs.
#pragma once

namespace engine {

class Time {
public:
    static long long FrameCount();
    static double DeltaTime();
    static double UnscaledDeltaTime();
    // Scaled and unscaled seconds since start-up, as of the current frame's time step.
    static double GameTime();
    static double UnscaledTime();
    static double TimeScale();
    static void SetTimeScale(double scale);
    // Real seconds since start-up, read from the clock now.
    static double RealtimeSinceStartup();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    // The device's wall clock in Unix seconds.
    static double DeviceUnixSeconds();
};

}  // namespace engine
