/*
 * Checks engine time and everything that waits on it: clocks, delays, cancellation, repeated
 * calls, component tasks and the order of phases within a frame. An Application starts with a
 * manual clock that moves one sixtieth of a second per frame, so tests turn seconds into frame
 * counts and often leave a frame of slack for rounding. Coroutines start when called and go on
 * inside RunFrames, or inside Cancel when it is called on the main thread. Time and MainThread are
 * used through static calls, which need a living Application behind them.
 */
#include "engine/async/Awaitables.h"
#include "engine/async/MainThread.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/WallClock.h"
#include "tests/support/LogExpectations.h"

#include <gtest/gtest.h>

#include <thread>

using namespace engine;
using engine::test::ExpectLog;

namespace {

// Length of one manual clock step in seconds, so 60 frames make one second.
constexpr double kStep = 1.0 / 60.0;

class TimeTest : public ::testing::Test {
protected:
    // A new Application for each test, so frame count and time start from zero every time.
    Application app;
};

}  // namespace

TEST_F(TimeTest, ManualClockAdvancesAFixedStepPerFrame) {
    // 180 frames of 1/60 s make 3 s, both in game time and in real time, because the time scale is
    // still 1.
    app.RunFrames(180);
    EXPECT_EQ(Time::FrameCount(), 180);
    EXPECT_NEAR(Time::GameTime(), 3.0, 1e-9);
    EXPECT_NEAR(Time::DeltaTime(), kStep, 1e-12);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 3.0, 1e-9);
}

TEST_F(TimeTest, TimeScaleZeroStopsScaledTimeOnly) {
    Time::SetTimeScale(0.0);
    app.RunFrames(60);
    // Exact comparison works here because every scaled step is zero, so no rounding can build up.
    EXPECT_EQ(Time::GameTime(), 0.0);
    EXPECT_EQ(Time::DeltaTime(), 0.0);
    EXPECT_NEAR(Time::UnscaledTime(), 1.0, 1e-9);
    EXPECT_THROW(Time::SetTimeScale(-1.0), std::invalid_argument);
}

TEST_F(TimeTest, RealTimeAndTheWallClockMoveIndependently) {
    auto wall = std::make_shared<ManualWallClock>(1'700'000'000.0);
    app.SetWallClock(wall);
    // Moves the frame clock without running a frame; real time since startup follows it at once.
    app.ManualFrameClock()->Advance(5.0);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 5.0, 1e-9);
    EXPECT_EQ(Time::DeviceUnixSeconds(), 1'700'000'000.0);
    // One day in seconds. It moves the device time from 1,700,000,000 to 1,700,086,400 and leaves
    // the 5 s of real time alone.
    wall->Advance(86'400.0);
    EXPECT_EQ(Time::DeviceUnixSeconds(), 1'700'086'400.0);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 5.0, 1e-9);
}

TEST_F(TimeTest, DelaysInScaledAndUnscaledTimeWithTimeScaleZero) {
    Time::SetTimeScale(0.0);
    // Has no captures and takes its parameters by value, so each started coroutine holds its own
    // copies.
    auto wait = [](double seconds, TimeKind kind) -> Task<> { co_await Delay(seconds, kind); };
    Task<> scaled = wait(1.0, TimeKind::Scaled);
    Task<> unscaled = wait(1.0, TimeKind::Unscaled);
    Task<> real = wait(1.0, TimeKind::Realtime);
    // 59 frames are about 0.983 s, just short of the one second asked for; the next two bring it
    // to about 1.017 s.
    app.RunFrames(59);
    EXPECT_FALSE(unscaled.IsCompleted());
    app.RunFrames(2);
    EXPECT_TRUE(unscaled.IsCompleted());
    EXPECT_TRUE(real.IsCompleted());
    app.RunFrames(600);
    EXPECT_FALSE(scaled.IsCompleted()) << "scaled time stands still";
    Time::SetTimeScale(1.0);
    // Scaled time starts moving only now, so the scaled delay still needs its whole second despite
    // the 661 frames already run.
    app.RunFrames(61);
    EXPECT_TRUE(scaled.IsCompleted());
}

TEST_F(TimeTest, DelayOfZeroWaitsForTheNextFrame) {
    auto wait = []() -> Task<long long> {
        co_await Delay(0.0);
        co_return Time::FrameCount();
    };
    // Brings the frame count to 1 before the wait begins, so a result of 2 proves that it resumed
    // in the following frame.
    app.RunFrames(1);
    Task<long long> task = wait();
    EXPECT_FALSE(task.IsCompleted());
    app.RunFrames(1);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 2);
}

TEST_F(TimeTest, WaitUntilIsCheckedOncePerFrame) {
    int checks = 0;
    bool open = false;
    // A named lambda: its captures must outlive the coroutine it starts.
    auto wait = [&]() -> Task<> {
        co_await WaitUntil([&] {
            ++checks;
            return open;
        });
    };
    Task<> waiter = wait();
    app.RunFrames(5);
    // Five frames give exactly five checks, so beginning the wait does not evaluate the condition
    // by itself.
    EXPECT_EQ(checks, 5);
    open = true;
    app.RunFrames(1);
    EXPECT_TRUE(waiter.IsCompleted());
    EXPECT_EQ(checks, 6);
    // A finished wait must no longer be polled, so the count stays at 6.
    app.RunFrames(3);
    EXPECT_EQ(checks, 6);
}

TEST_F(TimeTest, NextFrameAndEndOfFrameResumeWhereTheFrameSaysTheyDo) {
    std::vector<std::string> order;
    class Updater : public Behaviour {
    public:
        std::vector<std::string>* order = nullptr;

    protected:
        void Update() override { order->push_back("update " + std::to_string(Time::FrameCount())); }
        void LateUpdate() override { order->push_back("late " + std::to_string(Time::FrameCount())); }
    };
    GameObject::Create("U")->AddComponent<Updater>()->order = &order;
    // Lets the new component go through its first frame, then drops what it recorded, so the
    // comparison covers frame 2 alone.
    app.RunFrames(1);
    order.clear();
    // A named lambda: its captures must outlive the coroutine it starts.
    auto wait = [&]() -> Task<> {
        co_await NextFrame();
        order.push_back("next frame " + std::to_string(Time::FrameCount()));
        co_await EndOfFrame();
        order.push_back("end of frame " + std::to_string(Time::FrameCount()));
    };
    Task<> waiter = wait();
    app.RunFrames(1);
    // A next-frame wait resumes between Update and LateUpdate. An end-of-frame wait begun there
    // still ends in the same frame.
    EXPECT_EQ(order, (std::vector<std::string>{"update 2", "next frame 2", "late 2", "end of frame 2"}));
}

TEST_F(TimeTest, WhenAllWaitsForEveryTaskAndRethrowsTheFirstFailure) {
    auto after = [](double seconds) -> Task<int> {
        co_await Delay(seconds);
        // Makes the result depend on the delay: 0.5 s gives 5.
        co_return static_cast<int>(seconds * 10);
    };
    Task<int> a = after(0.1);
    Task<int> b = after(0.5);
    Task<> both = WhenAll(a, b);
    // Ten frames are about 0.167 s, past the 0.1 s delay but not the 0.5 s one; the 30 that follow
    // reach about 0.667 s.
    app.RunFrames(10);
    EXPECT_TRUE(a.IsCompleted());
    EXPECT_FALSE(both.IsCompleted());
    app.RunFrames(30);
    ASSERT_TRUE(both.IsCompleted());
    EXPECT_EQ(b.Result(), 5);

    auto failsLater = [](double seconds) -> Task<int> {
        co_await Delay(seconds);
        throw std::runtime_error("late failure");
    };
    Task<int> slow = after(1.0);
    Task<std::vector<int>> collected = WhenAll(std::vector<Task<int>>{failsLater(0.1), slow});
    // The failing task throws after 0.1 s, well within these ten frames, while the other one needs
    // a full second.
    app.RunFrames(10);
    EXPECT_FALSE(collected.IsCompleted()) << "a failure does not end the wait for the others";
    app.RunFrames(60);
    EXPECT_TRUE(slow.IsCompleted());
    // The failure was held back until the slow task had finished and is thrown only when the
    // result is asked for.
    EXPECT_THROW(collected.Result(), std::runtime_error);
}

TEST_F(TimeTest, WhenAnyGivesTheIndexOfTheFirstToFinish) {
    auto after = [](double seconds) -> Task<> { co_await Delay(seconds); };
    Task<std::size_t> first = WhenAny(after(1.0), after(0.2), after(0.5));
    // 13 frames are about 0.217 s, enough for the 0.2 s delay only. It is the second argument,
    // hence index 1.
    app.RunFrames(13);
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_EQ(first.Result(), 1u);
}

TEST_F(TimeTest, CancelledWaitFailsWithTheSourcesMessage) {
    CancellationTokenSource source;
    auto waiter = [](CancellationToken token) -> Task<std::string> {
        try {
            co_await Delay(10.0, token);
        } catch (const OperationCanceledError& e) {
            co_return e.what();
        }
        co_return "not cancelled";
    };
    Task<std::string> task = waiter(source.Token());
    app.RunFrames(2);
    source.Cancel("Request fail url =http://x/api");
    // No frame runs between Cancel and this check, so the cancellation resumes the coroutine
    // within the call.
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), "Request fail url =http://x/api");
}

TEST_F(TimeTest, LinkedSourceAndCancelAfter) {
    CancellationTokenSource parent;
    // Cancelling the parent also cancels the linked source and hands the parent's message on to
    // it.
    auto linked = CancellationTokenSource::CreateLinked({parent.Token()});
    parent.Cancel("parent stopped");
    EXPECT_TRUE(linked.IsCancellationRequested());
    EXPECT_EQ(linked.Token().Message(), "parent stopped");

    CancellationTokenSource timed;
    timed.CancelAfter(0.5, TimeKind::Scaled, "timed out");
    auto waiter = [](CancellationToken token) -> Task<> { co_await WaitUntil([] { return false; }, token); };
    Task<> task = waiter(timed.Token());
    // 29 frames are about 0.483 s, before the 0.5 s limit, and two more make about 0.517 s.
    app.RunFrames(29);
    EXPECT_FALSE(task.IsCompleted());
    app.RunFrames(2);
    // The coroutine does not catch the cancellation, so its task ends as canceled; one that
    // catches it completes normally.
    EXPECT_TRUE(task.IsCanceled());
}

TEST_F(TimeTest, WaitOnAnAlreadyCancelledTokenFailsAtOnce) {
    CancellationTokenSource source;
    source.Cancel("already");
    auto waiter = [](CancellationToken token) -> Task<> { co_await NextFrame(token); };
    Task<> task = waiter(source.Token());
    // True without running a frame: the wait fails as soon as it is awaited.
    EXPECT_TRUE(task.IsCanceled());
}

TEST_F(TimeTest, TokenCancelledOnAnotherThreadEndsTheWaitOnTheMainThread) {
    CancellationTokenSource source;
    bool onMain = false;
    auto waiter = [&](CancellationToken token) -> Task<> {
        try {
            co_await Delay(100.0, token);
        } catch (const OperationCanceledError&) {
            onMain = MainThread::IsMainThread();
        }
    };
    Task<> task = waiter(source.Token());
    // The thread works on a copy of the source, so copies have to share their cancellation state.
    // Joining first guarantees that the request is in place before the next frame.
    std::thread([source]() mutable { source.Cancel(); }).join();
    app.RunFrames(1);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_TRUE(onMain);
}

TEST(Application, PendingWaitsEndWithACancellationWhenTheApplicationEnds) {
    std::string message;
    Task<> task;
    {
        Application app;
        // The temporary lambda is gone after this statement, so the string comes in as a reference
        // parameter and not as a capture. It is declared outside the block because it is written
        // while the Application is being destroyed.
        task = [](std::string& out) -> Task<> {
            try {
                co_await Delay(1000.0);
            } catch (const OperationCanceledError& e) {
                out = e.what();
            }
        }(message);
        app.RunFrames(2);
    }
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(message, "the application is shutting down");
}

TEST_F(TimeTest, InvokeAndInvokeRepeatingStopWhenTheBehaviourIsDestroyed) {
    class Plain : public Behaviour {};
    auto object = GameObject::Create("Timer");
    auto behaviour = object->AddComponent<Plain>();
    int once = 0;
    int repeated = 0;
    behaviour->Invoke(0.5, [&] { ++once; });
    behaviour->InvokeRepeating(0.1, 0.1, [&] { ++repeated; });
    app.RunFrames(60);
    EXPECT_EQ(once, 1);
    // Calls fall due at 0.1 s, 0.2 s and so on up to 1.0 s. The tenth lies exactly on the last
    // frame, so rounding decides between 9 and 10.
    EXPECT_GE(repeated, 9);
    EXPECT_LE(repeated, 10);
    Destroy(object.get());
    // Lets the destruction take effect before the count is noted.
    app.RunFrames(1);
    int atDestroy = repeated;
    app.RunFrames(60);
    EXPECT_EQ(repeated, atDestroy);
}

TEST_F(TimeTest, StartTaskKeepsTheComponentAliveWhileTheTaskRuns) {
    class Page : public Behaviour {
    public:
        std::string label = "page";
        Task<std::string> CloseLater() {
            co_await Delay(0.5);
            // Reads members after the object was destroyed, which works only because the running
            // task keeps the component in memory.
            co_return label + (IsDestroyed() ? " gone" : " here");
        }
    };
    std::weak_ptr<Page> weak;
    Task<std::string> task;
    {
        auto object = GameObject::Create("Page");
        auto page = object->AddComponent<Page>();
        weak = page;
        task = page->StartTask(&Page::CloseLater);
        // Both shared pointers held by the test end with this block, leaving the task to keep the
        // page alive.
        Destroy(object.get());
    }
    // Five frames carry out the destruction but are only about 0.083 s of the 0.5 s delay.
    app.RunFrames(5);
    EXPECT_FALSE(weak.expired()) << "the task holds the destroyed page";
    app.RunFrames(40);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), "page gone");
    EXPECT_TRUE(weak.expired()) << "released with the task";
}

TEST_F(TimeTest, StartTaskKeepsACoroutineLambdasCapturesAlive) {
    class Plain : public Behaviour {};
    auto behaviour = GameObject::Create("A")->AddComponent<Plain>();
    auto text = std::make_shared<std::string>("captured");
    Task<std::size_t> task = behaviour->StartTask([text]() -> Task<std::size_t> {
        co_await NextFrame();
        co_return text->size();
    });
    // Drops the test's own reference, so the string survives only through the lambda's capture.
    // The lambda was a temporary, so StartTask has to keep it until the task ends.
    text.reset();
    app.RunFrames(1);
    EXPECT_EQ(task.Result(), 8u);
}

TEST_F(TimeTest, DestroyTokenStopsWorkThatEndsWithItsComponent) {
    class Countdown : public Behaviour {
    public:
        int ticks = 0;
        bool stopped = false;
        Task<> Run() {
            try {
                while (true) {
                    // The loop has no other exit: destroying the component cancels this token, and
                    // the exception leads to the catch block.
                    co_await Delay(1.0, TimeKind::Scaled, DestroyCancellationToken());
                    ++ticks;
                }
            } catch (const OperationCanceledError&) {
                stopped = true;
            }
        }
    };
    auto object = GameObject::Create("Countdown");
    auto countdown = object->AddComponent<Countdown>();
    Task<> task = countdown->StartTask(&Countdown::Run);
    // 150 frames are 2.5 s, so the one-second delay ends twice and the third is still pending when
    // the object is destroyed.
    app.RunFrames(150);
    EXPECT_EQ(countdown->ticks, 2);
    Destroy(object.get());
    app.RunFrames(1);
    EXPECT_TRUE(countdown->stopped);
    EXPECT_TRUE(task.IsCompleted());
}

TEST_F(TimeTest, CancelledLongDelaysDoNotPileUpInTheScheduler) {
    auto waiter = [](CancellationToken token) -> Task<> {
        try {
            co_await Delay(10'000.0, token);
        } catch (const OperationCanceledError&) {
        }
    };
    for (int round = 0; round < 20; ++round) {
        CancellationTokenSource source;
        std::vector<Task<>> tasks;
        for (int i = 0; i < 100; ++i) tasks.push_back(waiter(source.Token()));
        app.RunFrames(2);
        source.Cancel();
    }
    // The 2000 delays would need 10,000 s each and this is only 5 s, so a count of zero means that
    // cancelling removed them, not that they ran out.
    app.RunFrames(300);
    EXPECT_EQ(app.Scheduler().PendingWaits(), 0u);
}

TEST_F(TimeTest, ObjectLevelBindingsEndWithTheObjectAndSurviveATransformSwap) {
    class WideTransform : public Transform {};
    auto object = GameObject::Create("Panel");
    int ended = 0;
    object->AddDestroyCallback([&] { ++ended; });
    CancellationToken token = object->DestroyCancellationToken();
    // Adding a Transform subclass replaces the object's transform. The callback and the token were
    // taken before that and must still react to the destruction, the callback exactly once.
    object->AddComponent<WideTransform>();
    EXPECT_NE(dynamic_cast<WideTransform*>(&object->GetTransform()), nullptr);
    Destroy(object.get());
    app.RunFrames(1);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(token.IsCancellationRequested());
}

TEST(Services, ProvideFindAndAClearErrorWhenMissing) {
    // A local type, so no other test can have provided it; its name is what the error text must
    // contain.
    struct Audio {
        int volume = 3;
    };
    Application app;
    EXPECT_EQ(app.Services().Find<Audio>(), nullptr);
    try {
        app.Services().Get<Audio>();
        FAIL() << "Get of a missing service must throw";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("Audio"), std::string::npos) << e.what();
    }
    app.Services().Provide(std::make_shared<Audio>());
    EXPECT_EQ(app.Services().Get<Audio>().volume, 3);
}

TEST(Application, FrameCallbacksRunAtTheirPhaseInOrder) {
    Application app;
    std::vector<std::string> order;
    class Updater : public Behaviour {
    public:
        std::vector<std::string>* order = nullptr;

    protected:
        void Update() override { order->push_back("update"); }
        void LateUpdate() override { order->push_back("late"); }
    };
    GameObject::Create("U")->AddComponent<Updater>()->order = &order;
    app.AddFrameCallback(FramePhase::Render, [&] { order.push_back("render"); });
    app.AddFrameCallback(FramePhase::Animation, [&] { order.push_back("tween"); });
    // Registered with order 1 ahead of the one with order 0, so the expected "window", "events"
    // shows that the number decides within a phase, not the order of registration.
    app.AddFrameCallback(
        FramePhase::PlatformEvents, [&] { order.push_back("events"); }, 1);
    app.AddFrameCallback(
        FramePhase::PlatformEvents, [&] { order.push_back("window"); }, 0);
    int removed = app.AddFrameCallback(FramePhase::Render, [&] { order.push_back("removed"); });
    app.RemoveFrameCallback(removed);
    // Warm-up frames whose entries are cleared, so the comparison sees exactly one frame.
    app.RunFrames(2);
    order.clear();
    app.RunFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"window", "events", "update", "tween", "late", "render"}));
}

TEST(Application, RunUntilStopsWhenTheConditionHoldsOrAtTheLimit) {
    Application app;
    EXPECT_TRUE(app.RunUntil([] { return Time::FrameCount() >= 5; }, 100));
    EXPECT_EQ(Time::FrameCount(), 5);
    // The condition never holds, so the limit of 3 frames ends the run: 5 + 3 = 8.
    EXPECT_FALSE(app.RunUntil([] { return false; }, 3));
    EXPECT_EQ(Time::FrameCount(), 8);
    app.Quit();
    // After Quit a request for more frames runs none, so the count stays at 8.
    app.RunFrames(10);
    EXPECT_EQ(Time::FrameCount(), 8);
}

TEST(Application, OnlyOneRunsAtATime) {
    Application app;
    // The first Application is still alive here, so constructing another must throw.
    EXPECT_THROW(Application second, std::logic_error);
}
