// The engine context that a program or a test creates: the frame loop, the clocks, the scene
// manager, the main-thread queue, the frame scheduler and the service registry. One runs at
// a time on the thread that created it; Current() reaches it from static code. Main thread
// only, except what MainThread::Post() hands over. Destroying it destroys the scenes (their
// OnDisable/OnDestroy run), cancels every pending wait, then releases the services.
#pragma once

#include "engine/core/FramePhase.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Clock;
class FrameScheduler;
class LifecycleRunner;
class MainThreadQueue;
class ManualClock;
class ManualWallClock;
class SceneManager;
class Services;
class WallClock;

enum class ClockMode {
    // Each frame advances a manual clock by a fixed step, without sleeping.
    Manual,
    // The steady system clock; frames take the time they take.
    Real,
};

struct ApplicationOptions {
    ClockMode clockMode = ClockMode::Manual;
    // The step of one frame with the manual clock.
    double manualStep = 1.0 / 60.0;
    // Replaces the real clock (ClockMode::Real only); the pacing waits go through it too.
    std::shared_ptr<Clock> realClock;
    // The device's wall clock; the system clock when null.
    std::shared_ptr<WallClock> wallClock;
    // The largest scaled frame time; a longer frame (a hitch, a debugger stop) counts as this
    // long in game time. Unset: no limit with the manual clock, a third of a second with the
    // real clock.
    std::optional<double> maximumDeltaTime;
    // Wait at the end of each frame, through the frame clock's WaitFor, for what is left of
    // one target frame time since the frame began (windowed runs; never with the manual clock
    // or without a positive target frame rate).
    bool paceFrames = false;
    int targetFrameRate = -1;
};

// The frame's clock values, read through Time (Time.h).
struct FrameTime {
    long long frameCount = 0;
    double deltaTime = 0.0;
    double unscaledDeltaTime = 0.0;
    double timeScale = 1.0;
    double time = 0.0;          // scaled seconds since start-up, as of this frame
    double unscaledTime = 0.0;  // unscaled seconds since start-up, as of this frame
    int targetFrameRate = -1;
};

class Application {
public:
    explicit Application(ApplicationOptions options = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The running application, or null.
    static Application* Current();
    // The running application; throws std::logic_error naming `what` when none runs.
    static Application& Require(const char* what);

    // Runs `count` frames, fewer if Quit() is called.
    void RunFrames(int count);
    // Runs frames until `done` holds (checked before each frame), Quit() is called or
    // `maxFrames` have run. Returns whether `done` held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    // Runs frames until Quit().
    void Run();
    void Quit() { m_QuitRequested = true; }
    bool IsQuitRequested() const { return m_QuitRequested; }
    bool IsInFrame() const { return m_InFrame; }

    const FrameTime& Frame() const { return m_Time; }
    void SetTimeScale(double scale);
    void SetTargetFrameRate(int framesPerSecond) { m_Time.targetFrameRate = framesPerSecond; }
    // Seconds of real time since the application started, read from the clock now.
    double RealtimeSinceStartup() const;
    double DeviceUnixSeconds() const;

    // The manual frame clock, to move real time by hand; null with the real clock.
    ManualClock* ManualFrameClock() const { return m_ManualClock; }
    // Replaces the device's wall clock, e.g. with a ManualWallClock a test moves.
    void SetWallClock(std::shared_ptr<WallClock> clock);

    engine::Services& Services() { return *m_Services; }
    SceneManager& Scenes() { return *m_Scenes; }
    FrameScheduler& Scheduler() { return *m_Scheduler; }
    LifecycleRunner& Lifecycle() { return *m_Lifecycle; }

    // Runs `callback` once per frame at `phase`; lower `order` first, then in order added.
    // A callback that throws is logged and the frame goes on.
    int AddFrameCallback(FramePhase phase, std::function<void()> callback, int order = 0);
    void RemoveFrameCallback(int id);

private:
    struct FrameCallback {
        int id;
        FramePhase phase;
        int order;
        std::function<void()> callback;
        // Set when removed while its phase runs; the entry stays (and so does the function
        // that may be executing) until the phase ends.
        bool removed = false;
    };

    void RunOneFrame();
    void RunPhase(FramePhase phase);
    void AdvanceTime();
    void Pace(double frameStart);
    static long long FrameForLog(const void* owner);

    ApplicationOptions m_Options;
    std::shared_ptr<Clock> m_Clock;
    ManualClock* m_ManualClock = nullptr;
    std::shared_ptr<WallClock> m_WallClock;
    double m_StartRealtime = 0.0;
    double m_LastFrameRealtime = 0.0;
    FrameTime m_Time;
    std::atomic<long long> m_FrameForLog{0};
    bool m_QuitRequested = false;
    bool m_InFrame = false;

    std::shared_ptr<MainThreadQueue> m_MainQueue;
    std::unique_ptr<FrameScheduler> m_Scheduler;
    std::unique_ptr<engine::Services> m_Services;
    std::unique_ptr<LifecycleRunner> m_Lifecycle;
    std::unique_ptr<SceneManager> m_Scenes;
    void InsertFrameCallback(FrameCallback entry);
    void SettleFrameCallbacks();

    std::vector<FrameCallback> m_FrameCallbacks;
    // Added while a phase runs; they join m_FrameCallbacks when it ends, so a running phase
    // never sees its list move and a steady frame allocates nothing.
    std::vector<FrameCallback> m_AddedDuringPhase;
    bool m_InPhase = false;
    bool m_RemovedDuringPhase = false;
    int m_NextCallbackId = 1;
    Application* m_Previous = nullptr;
};

}  // namespace engine
