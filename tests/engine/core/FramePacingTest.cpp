#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr double kBudget30 = 1.0 / 30.0;

// A frame clock that a test moves: a frame's work takes the time the test gives it, and a
// pacing wait is written down and then lets exactly that much time pass.
class PacingClock final : public Clock {
public:
    double Now() const override { return m_Now; }
    void WaitFor(double seconds) override {
        waits.push_back(seconds);
        if (seconds > 0.0) m_Now += seconds;
    }
    void Work(double seconds) { m_Now += seconds; }

    std::vector<double> waits;

private:
    double m_Now = 100.0;  // not zero, so the pacing cannot lean on an origin of 0
};

// A windowed-style application on the pacing clock; each frame works for the next entry of
// `work` (in its render phase, as drawing would), then the last entry again.
struct PacedRun {
    PacedRun(int targetFrameRate, bool paceFrames = true) : clock(std::make_shared<PacingClock>()) {
        ApplicationOptions options;
        options.clockMode = ClockMode::Real;
        options.realClock = clock;
        options.paceFrames = paceFrames;
        options.targetFrameRate = targetFrameRate;
        app = std::make_unique<Application>(options);
        app->AddFrameCallback(FramePhase::Render, [this] {
            size_t index = std::min(frame++, work.size() - 1);
            clock->Work(work[index]);
        });
    }

    std::shared_ptr<PacingClock> clock;
    std::vector<double> work{0.010};
    size_t frame = 0;
    std::unique_ptr<Application> app;
};

}  // namespace

TEST(FramePacing, AShortFrameWaitsTheRestOfItsBudgetAndTheFrameRateHolds) {
    PacedRun run(30);
    run.app->RunFrames(3);
    ASSERT_EQ(run.clock->waits.size(), 3u);
    for (double wait : run.clock->waits) EXPECT_NEAR(wait, kBudget30 - 0.010, 1e-9);
    // The wait is part of the frame: the next frame's step is one target frame time.
    EXPECT_NEAR(Time::UnscaledDeltaTime(), kBudget30, 1e-9);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 3 * kBudget30, 1e-9);
}

TEST(FramePacing, AnOverrunWaitsNothingAndTheNextFrameIsNotShortenedToCatchUp) {
    PacedRun run(30);
    run.work = {0.050, 0.010, 0.010};
    run.app->RunFrames(3);
    // The 50 ms frame asks for no wait at all; the two after it each get their whole budget.
    ASSERT_EQ(run.clock->waits.size(), 2u);
    EXPECT_NEAR(run.clock->waits[0], kBudget30 - 0.010, 1e-9);
    EXPECT_NEAR(run.clock->waits[1], kBudget30 - 0.010, 1e-9);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 0.050 + 2 * kBudget30, 1e-9);
}

TEST(FramePacing, TheTargetIsReadEachFrame) {
    PacedRun run(30);
    run.app->RunFrames(1);
    Time::SetTargetFrameRate(60);
    run.app->RunFrames(1);
    Time::SetTargetFrameRate(-1);
    run.app->RunFrames(1);
    ASSERT_EQ(run.clock->waits.size(), 2u);
    EXPECT_NEAR(run.clock->waits[0], kBudget30 - 0.010, 1e-9);
    EXPECT_NEAR(run.clock->waits[1], 1.0 / 60.0 - 0.010, 1e-9);
}

TEST(FramePacing, NoTargetOrNoPacingNeverWaits) {
    struct Case {
        const char* name;
        int target;
        bool pace;
    } cases[] = {{"no target", -1, true}, {"zero target", 0, true}, {"pacing off", 30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PacedRun run(c.target, c.pace);
        run.app->RunFrames(5);
        EXPECT_TRUE(run.clock->waits.empty());
        EXPECT_NEAR(Time::RealtimeSinceStartup(), 5 * 0.010, 1e-9);
    }
}

TEST(FramePacing, TheManualClockNeverWaits) {
    // The manual frame clock: every frame is one fixed step, pacing or not.
    {
        ApplicationOptions options;
        options.paceFrames = true;
        options.targetFrameRate = 30;
        Application app(options);
        app.RunFrames(30);
        EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0 / 60.0, 1e-12);
        EXPECT_NEAR(Time::RealtimeSinceStartup(), 0.5, 1e-9);
    }
    // A manual clock standing in for the real one (the client tests do this) neither moves nor
    // blocks when a paced frame waits on it; a sleep here would take a second per frame.
    auto manual = std::make_shared<ManualClock>(7.0);
    ApplicationOptions options;
    options.clockMode = ClockMode::Real;
    options.realClock = manual;
    options.paceFrames = true;
    options.targetFrameRate = 1;
    Application app(options);
    auto started = std::chrono::steady_clock::now();
    app.RunFrames(3);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
    EXPECT_EQ(manual->Now(), 7.0);
}
