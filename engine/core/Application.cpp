/*
 * Owns the parts a frame needs and drives them in a fixed order. RunFrames, RunUntil and Run all
 * repeat RunOneFrame, which advances the time values once and then works through the queue,
 * lifecycle, scheduler and scenes, with frame callbacks at three points between them. The callback
 * list stays sorted by phase and order, and changes made while a phase runs are settled when it
 * ends. The constructor attaches the application to the process-wide hooks and the destructor
 * takes it off again.
 */
#include "engine/core/Application.h"

#include "engine/async/FrameScheduler.h"
#include "engine/async/MainThread.h"
#include "engine/core/Clock.h"
#include "engine/core/LifecycleRunner.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Services.h"
#include "engine/core/WallClock.h"
#include "engine/log/Debug.h"

#include <algorithm>
#include <stdexcept>

namespace engine {
namespace {

// Set as the last act of the constructor, so Current() cannot hand out a half-built application.
Application* g_Current = nullptr;

constexpr const char* kShutdownMessage = "the application is shutting down";

// Marks the frame as running for its whole extent, even when a phase throws.
class FrameScope {
public:
    explicit FrameScope(bool& flag) : m_Flag(flag) { m_Flag = true; }
    ~FrameScope() { m_Flag = false; }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    bool& m_Flag;
};

}  // namespace

Application::Application(ApplicationOptions options) : m_Options(std::move(options)) {
    // The argument checks come before the hooks are attached: a constructor that throws runs no
    // destructor, so an earlier attachment would never be undone.
    if (g_Current) throw std::logic_error("an Application is already running on this process");
    if (m_Options.clockMode == ClockMode::Manual) {
        auto manual = std::make_shared<ManualClock>();
        // A borrowed pointer, kept alive by m_Clock. Being non-null is also how AdvanceTime and
        // Pace know that the clock is manual.
        m_ManualClock = manual.get();
        m_Clock = std::move(manual);
        // The negated comparison refuses NaN as well as zero and negative steps.
        if (!(m_Options.manualStep > 0.0))
            throw std::invalid_argument("ApplicationOptions::manualStep must be positive");
    } else {
        m_Clock = m_Options.realClock ? m_Options.realClock : std::make_shared<SteadyClock>();
        if (!m_Options.maximumDeltaTime) m_Options.maximumDeltaTime = 1.0 / 3.0;
    }
    m_WallClock = m_Options.wallClock ? m_Options.wallClock : std::make_shared<SystemWallClock>();
    // A supplied clock need not start at zero, so its first reading becomes the origin. The first
    // frame's delta is measured from here too.
    m_StartRealtime = m_Clock->Now();
    m_LastFrameRealtime = m_StartRealtime;
    m_Time.targetFrameRate = m_Options.targetFrameRate;

    m_MainQueue = std::make_shared<MainThreadQueue>();
    m_Scheduler = std::make_unique<FrameScheduler>();
    m_Scheduler->SetRealtimeSource([this] { return RealtimeSinceStartup(); });
    m_Services = std::make_unique<engine::Services>();
    m_Lifecycle = std::make_unique<LifecycleRunner>();
    // The scene manager is handed the lifecycle runner, so the runner is created before it and
    // released after it in the destructor.
    m_Scenes = std::make_unique<SceneManager>(*m_Lifecycle);

    LogContext::Attach(this, &Application::FrameForLog);
    MainThread::Attach(m_MainQueue);
    m_Scheduler->MakeCurrent();
    m_Previous = g_Current;
    g_Current = this;
}

Application::~Application() {
    // Waiting tasks end first, while the scene they may touch still exists; then the scenes
    // end (OnDisable, OnDestroy), which may start or end more work; then the services go.
    m_MainQueue->RunPending();
    m_Scheduler->CancelAll(kShutdownMessage);
    m_Scenes->UnloadAll();
    m_Lifecycle->RunPendingDestroys();
    // Second round, for work that the scenes' teardown posted or began to wait on.
    m_MainQueue->RunPending();
    m_Scheduler->CancelAll(kShutdownMessage);
    m_FrameCallbacks.clear();
    m_Scenes.reset();
    m_Lifecycle.reset();
    m_Services->Clear();
    m_Scheduler->CancelAll(kShutdownMessage);

    // The hooks and g_Current stay in place until here, so teardown code above can still log, post
    // and call Require().
    MainThread::Detach(m_MainQueue.get());
    LogContext::Detach(this);
    m_Scheduler->ClearCurrent();
    g_Current = m_Previous;
}

Application* Application::Current() {
    return g_Current;
}

Application& Application::Require(const char* what) {
    if (!g_Current) throw std::logic_error(std::string(what) + " needs a running Application");
    return *g_Current;
}

long long Application::FrameForLog(const void* owner) {
    // Reads the atomic copy of the frame number, not m_Time, so a log call on another thread does
    // not race with AdvanceTime.
    return static_cast<const Application*>(owner)->m_FrameForLog.load(std::memory_order_relaxed);
}

void Application::RunFrames(int count) {
    // Quit() takes effect between frames: the current one finishes. The flag is never reset, so
    // later calls run no frames.
    for (int i = 0; i < count && !m_QuitRequested; ++i) RunOneFrame();
}

bool Application::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !m_QuitRequested; ++i) {
        if (done()) return true;
        RunOneFrame();
    }
    // Asked once more for the effect of the last frame. With maxFrames 3 and a condition that
    // stays false, `done` is called four times.
    return done();
}

void Application::Run() {
    while (!m_QuitRequested) RunOneFrame();
}

void Application::SetTimeScale(double scale) {
    // Zero is allowed and freezes scaled time; NaN fails the comparison and is refused.
    if (!(scale >= 0.0)) throw std::invalid_argument("the time scale must be zero or positive");
    m_Time.timeScale = scale;
}

double Application::RealtimeSinceStartup() const {
    return m_Clock->Now() - m_StartRealtime;
}

double Application::DeviceUnixSeconds() const {
    return m_WallClock->UnixSeconds();
}

void Application::SetWallClock(std::shared_ptr<WallClock> clock) {
    if (!clock) throw std::invalid_argument("SetWallClock: null clock");
    m_WallClock = std::move(clock);
}

int Application::AddFrameCallback(FramePhase phase, std::function<void()> callback, int order) {
    int id = m_NextCallbackId++;
    FrameCallback entry{id, phase, order, std::move(callback)};
    // A callback added from inside Animation for Render still runs in this frame, while one added
    // there for Animation waits for the next.
    if (m_InPhase) {
        m_AddedDuringPhase.push_back(std::move(entry));
    } else {
        InsertFrameCallback(std::move(entry));
    }
    return id;
}

void Application::InsertFrameCallback(FrameCallback entry) {
    // upper_bound lands after equal entries, which keeps ties in the order they were added: with
    // orders 0 and 5 present in a phase, a new 0 goes between them.
    auto at = std::upper_bound(m_FrameCallbacks.begin(), m_FrameCallbacks.end(), entry,
                               [](const FrameCallback& a, const FrameCallback& b) {
                                   return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
                               });
    m_FrameCallbacks.insert(at, std::move(entry));
}

void Application::RemoveFrameCallback(int id) {
    if (!m_InPhase) {
        std::erase_if(m_FrameCallbacks, [id](const FrameCallback& entry) { return entry.id == id; });
        return;
    }
    // Waiting entries are not being iterated, so they can be erased at once; those in the main
    // list are only marked, since erasing would shift the indices RunPhase is using.
    std::erase_if(m_AddedDuringPhase, [id](const FrameCallback& entry) { return entry.id == id; });
    for (auto& entry : m_FrameCallbacks) {
        if (entry.id == id && !entry.removed) {
            entry.removed = true;
            m_RemovedDuringPhase = true;
        }
    }
}

// Runs from the destructor of RunPhase's scope. Waiting entries are inserted in the order they
// were added, so ties keep that order.
void Application::SettleFrameCallbacks() {
    m_InPhase = false;
    if (m_RemovedDuringPhase) {
        std::erase_if(m_FrameCallbacks, [](const FrameCallback& entry) { return entry.removed; });
        m_RemovedDuringPhase = false;
    }
    if (!m_AddedDuringPhase.empty()) {
        for (auto& entry : m_AddedDuringPhase) InsertFrameCallback(std::move(entry));
        m_AddedDuringPhase.clear();
    }
}

void Application::RunPhase(FramePhase phase) {
    // The list holds still while the phase runs: callbacks added meanwhile wait in
    // m_AddedDuringPhase, removed ones are only marked, so iterating by index is safe and
    // needs no copy of the list.
    struct PhaseScope {
        Application& app;
        explicit PhaseScope(Application& a) : app(a) { app.m_InPhase = true; }
        ~PhaseScope() { app.SettleFrameCallbacks(); }
        PhaseScope(const PhaseScope&) = delete;
        PhaseScope& operator=(const PhaseScope&) = delete;
    } scope(*this);
    // Because the list is sorted, a phase's callbacks sit side by side and the loop can stop at
    // the first entry of another phase. With none, the index equals the size and nothing runs.
    auto first = std::find_if(m_FrameCallbacks.begin(), m_FrameCallbacks.end(),
                              [phase](const FrameCallback& entry) { return entry.phase == phase; });
    for (auto i = static_cast<std::size_t>(first - m_FrameCallbacks.begin());
         i < m_FrameCallbacks.size() && m_FrameCallbacks[i].phase == phase; ++i) {
        FrameCallback& entry = m_FrameCallbacks[i];
        if (entry.removed) continue;
        try {
            entry.callback();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        } catch (...) {
            Debug::LogError("a frame callback failed with a non-standard exception");
        }
    }
}

void Application::AdvanceTime() {
    if (m_ManualClock) m_ManualClock->Advance(m_Options.manualStep);
    double now = m_Clock->Now();
    // A clock that was moved back, as ManualClock::Set allows, counts as no time rather than
    // negative time.
    double unscaled = std::max(0.0, now - m_LastFrameRealtime);
    m_LastFrameRealtime = now;
    // The limit applies before the time scale and to scaled time only. With a limit of 1/3, a 2
    // second hitch at scale 0.5 adds about 0.167 to time but 2 to unscaledTime.
    double limited = m_Options.maximumDeltaTime ? std::min(unscaled, *m_Options.maximumDeltaTime) : unscaled;
    ++m_Time.frameCount;
    m_FrameForLog.store(m_Time.frameCount, std::memory_order_relaxed);
    m_Time.unscaledDeltaTime = unscaled;
    m_Time.deltaTime = limited * m_Time.timeScale;
    m_Time.unscaledTime += unscaled;
    m_Time.time += m_Time.deltaTime;
    m_Scheduler->BeginFrame(m_Time.frameCount, m_Time.time, m_Time.unscaledTime);
}

void Application::Pace(double frameStart) {
    // The rate test also guards the division below. At 50 frames per second the budget is 0.02 s,
    // so a frame that took 0.015 s waits 0.005 s.
    if (!m_Options.paceFrames || m_ManualClock || m_Time.targetFrameRate <= 0) return;
    // The budget runs from this frame's own start: a frame that overran waits nothing, and the
    // next one is not shortened to make up for it, so a hitch costs one slow frame rather than
    // a burst of short ones.
    double left = frameStart + 1.0 / m_Time.targetFrameRate - m_Clock->Now();
    if (left > 0.0) m_Clock->WaitFor(left);
}

void Application::RunOneFrame() {
    // A frame callback that calls RunFrames ends up here; RunPhase catches and logs the exception,
    // and the outer frame goes on.
    if (m_InFrame) throw std::logic_error("a frame cannot be run from inside a frame");
    FrameScope scope(m_InFrame);
    // Taken before the platform events, so the time spent on them counts against the pacing
    // budget.
    double frameStart = m_Clock->Now();

    // Callbacks of this phase still see the previous frame's time values, since AdvanceTime comes
    // after.
    RunPhase(FramePhase::PlatformEvents);  // 1
    AdvanceTime();                         // 2
    m_MainQueue->RunPending();             // 3
    m_Lifecycle->RunStart();               // 4
    m_Lifecycle->RunUpdate();              // 5
    m_Scheduler->RunContinuations();
    RunPhase(FramePhase::Animation);
    m_Lifecycle->RunLateUpdate();  // 6
    m_Scenes->RunSceneLoads();     // 7
    m_Scheduler->RunEndOfFrame();
    // Done before Render, so its callbacks run after this frame's scene loads and destroys.
    m_Lifecycle->RunPendingDestroys();
    RunPhase(FramePhase::Render);  // 8
    Pace(frameStart);              // 9
}

}  // namespace engine
