// The timeline on plain floats: no scene, the manager stepped by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"
#include "tests/support/LogExpectations.h"

namespace engine {
namespace {

// googletest builds a fresh fixture for each test, so tweens, counters and the float start anew.
// The manager is stepped directly, and a tween moves only when a test calls Update, mostly through
// Step.
class TweenTimeline : public ::testing::Test {
protected:
    // Getter and setter both capture the fixture, so two tweens made here drive the same float.
    // The ease is left at its default; tests that want plain proportions set Ease::Linear
    // themselves.
    std::shared_ptr<Tweener<float>> FloatTo(float end, float duration) {
        return manager.To<float>([this] { return value; }, [this](const float& v) { value = v; }, end, duration);
    }
    // Steps of 0.1 s, like a 10 fps manual clock.
    void Step(int frames, double dt = 0.1) {
        // The same dt goes in as scaled and as unscaled time, so a tween moves alike on either
        // clock. Separate updates matter: a single large one would not show what happens on the
        // frames between.
        for (int i = 0; i < frames; ++i) manager.Update(dt, dt);
    }

    TweenManager manager;
    float value = 0;
};

// Out-quadratic is 1 - (1 - t)^2: at t = 0.5 that is 0.75, and 0.75 of the way to 10 is 7.5. A
// linear ease would give 5.
TEST_F(TweenTimeline, DefaultEaseIsOutQuadAndTweenEndsExactlyOnTarget) {
    auto tween = FloatTo(10, 1);
    Step(5);
    EXPECT_NEAR(value, 7.5f, 1e-4f);  // out-quadratic at half time
    // Eleven steps make 1.1 s, past the 1 s end, so this also shows that the value is held at the
    // target and not carried beyond it.
    Step(6);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_TRUE(tween->IsComplete());
    EXPECT_FALSE(tween->IsActive());  // auto-killed
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(TweenTimeline, StartValueIsReadAfterTheDelay) {
    auto tween = FloatTo(10, 1);
    tween->SetEase(Ease::Linear).SetDelay(0.5f);
    Step(3);  // 0.3 s: still waiting
    EXPECT_FLOAT_EQ(value, 0);
    value = 4;  // changed during the delay: the tween starts from here
    Step(2);    // 0.5 s: starts
    Step(5);    // 0.5 s into the tween
    // Half of the way from 4 to 10 is 7. Had the start value been read when the tween was made, it
    // would be 0 and the result 5.
    EXPECT_NEAR(value, 7, 1e-4f);
}

TEST_F(TweenTimeline, YoyoLoopsGoThereAndBackAndCountEachLoop) {
    auto tween = FloatTo(1, 1);
    int steps = 0;
    bool completed = false;
    // An odd number of yoyo loops ends on the target, here 1; an even number would end back at 0.
    tween->SetEase(Ease::Linear).SetLoops(3, LoopType::Yoyo);
    tween->OnStepComplete([&] { ++steps; }).OnComplete([&] { completed = true; });
    std::vector<float> samples;
    for (int i = 0; i < 6; ++i) {
        Step(5);
        samples.push_back(value);
    }
    const std::vector<float> expected = {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f};
    ASSERT_EQ(samples.size(), expected.size());
    for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(samples[i], expected[i], 1e-4f) << i;
    // The last loop reports its own end as well as the completion, so three loops give three step
    // callbacks and not two.
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(completed);
}

TEST_F(TweenTimeline, EndlessRestartLoopNeverCompletes) {
    auto tween = FloatTo(1, 0.5f);
    tween->SetEase(Ease::Linear).SetLoops(-1);
    Step(7);  // 0.7 s: second loop, 0.2 s in
    // 0.2 s into a 0.5 s loop is 0.4 of the way from 0 to 1.
    EXPECT_NEAR(value, 0.4f, 1e-4f);
    Step(1000);
    EXPECT_TRUE(tween->IsPlaying());
    // 7 + 1000 steps are 100.7 s, and 100.7 / 0.5 = 201.4, so 201 loops are finished and the next
    // one is under way.
    EXPECT_EQ(tween->CompletedLoops(), 201);
    tween->Complete();  // an endless tween cannot be completed
    EXPECT_TRUE(tween->IsPlaying());
}

// Both cases kill the tween at 0.5 s. Without completion the value stays at 0.5 and OnComplete
// does not run; with it the value jumps to 1 and OnComplete runs once. OnKill runs once either
// way.
TEST_F(TweenTimeline, KillRunsCompletionOnlyWhenAskedToComplete) {
    struct Case {
        bool complete;
        float expectedValue;
        int expectedCompletions;
    };
    for (const Case c : {Case{false, 0.5f, 0}, Case{true, 1.0f, 1}}) {
        // The tween takes its start from the current value, so what the previous case left behind
        // must be cleared first.
        value = 0;
        int completions = 0, kills = 0;
        auto tween = FloatTo(1, 1);
        tween->SetEase(Ease::Linear).OnComplete([&] { ++completions; }).OnKill([&] { ++kills; });
        Step(5);
        tween->Kill(c.complete);
        // These steps would carry a live tween past its end, so an unchanged value shows that a
        // killed one is no longer advanced.
        Step(10);
        EXPECT_NEAR(value, c.expectedValue, 1e-4f) << c.complete;
        EXPECT_EQ(completions, c.expectedCompletions) << c.complete;
        EXPECT_EQ(kills, 1);
        EXPECT_FALSE(tween->IsActive());
    }
}

TEST_F(TweenTimeline, KeptTweenCanBePolledAfterCompletionAndRestarted) {
    auto tween = FloatTo(2, 0.3f);
    // Without auto-kill the finished tween stays registered with the manager, which is why it
    // still counts as active and can be restarted.
    tween->SetEase(Ease::Linear).SetAutoKill(false);
    Step(5);
    EXPECT_TRUE(tween->IsComplete());
    EXPECT_TRUE(tween->IsActive());
    EXPECT_EQ(manager.ActiveCount(), 1u);
    tween->Restart();
    // Restart writes the start value at once, before the next Update. The 0.1 s step that follows
    // is a third of the 0.3 s duration, hence 2/3.
    EXPECT_FLOAT_EQ(value, 0);  // back at its start value
    Step(1);
    EXPECT_NEAR(value, 2.0f / 3, 1e-4f);
    EXPECT_FALSE(tween->IsComplete());
}

// Time spent paused is not made up: 0.3 s before the pause and 0.2 s after it give 0.5. Rewind
// applies the start value immediately, and the tween then stays put until it is played again.
TEST_F(TweenTimeline, PauseHoldsAndRewindReturnsToStartPaused) {
    auto tween = FloatTo(1, 1);
    tween->SetEase(Ease::Linear);
    Step(3);
    tween->Pause();
    Step(5);
    EXPECT_NEAR(value, 0.3f, 1e-4f);
    tween->Play();
    Step(2);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    tween->Rewind();
    EXPECT_FLOAT_EQ(value, 0);
    Step(3);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_FALSE(tween->IsPlaying());
}

TEST_F(TweenTimeline, UnscaledTweenIgnoresTimeScale) {
    float other = 0;
    auto scaled = FloatTo(1, 1);
    auto unscaled = manager.To<float>([&] { return other; }, [&](const float& v) { other = v; }, 1, 1);
    scaled->SetEase(Ease::Linear);
    unscaled->SetEase(Ease::Linear).SetUnscaledTime(true);
    // Update takes scaled time first and unscaled time second. Five updates of 0 and 0.1 leave the
    // scaled tween at its start and bring the other to 0.5.
    for (int i = 0; i < 5; ++i) manager.Update(0.0, 0.1);  // time scale 0
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_NEAR(other, 0.5f, 1e-4f);
}

// The setter's exception must not escape Update: it is logged, its tween is killed and the other
// tween goes on moving. The log expectation is set up before the steps that cause the message.
TEST_F(TweenTimeline, ThrowingSetterKillsOnlyThatTween) {
    test::ExpectLog(LogType::Exception, "setter failed");
    auto good = FloatTo(1, 1);
    auto bad =
        manager.To<float>([] { return 0.0f; }, [](const float&) { throw std::runtime_error("setter failed"); }, 1, 1);
    Step(2);
    EXPECT_FALSE(bad->IsActive());
    EXPECT_TRUE(good->IsPlaying());
    EXPECT_GT(value, 0);
}

TEST_F(TweenTimeline, SequencePlacesAppendJoinInsertIntervalAndCallbacks) {
    float a = 0, b = 0;
    std::vector<std::string> events;
    auto ta = manager.To<float>([&] { return a; }, [&](const float& v) { a = v; }, 1, 0.5f);
    auto tb = manager.To<float>([&] { return b; }, [&](const float& v) { b = v; }, 1, 0.5f);
    // This getter reads a when the tween starts at 1.0 s, after ta has brought it to 1. At 1.2 s
    // it is 0.2 / 0.5 = 0.4 of the way back, so a is 0.6; a start value read on creation would be
    // 0.
    auto back = manager.To<float>([&] { return a; }, [&](const float& v) { a = v; }, 0, 0.5f);
    for (auto* t : {ta.get(), tb.get(), back.get()}) t->SetEase(Ease::Linear);
    auto sequence = manager.CreateSequence();
    sequence->AppendCallback([&] { events.push_back("begin"); })
        .Append(ta)            // 0.0 .. 0.5
        .Join(tb)              // 0.0 .. 0.5, together with ta
        .AppendInterval(0.5f)  // 0.5 .. 1.0
        .Append(back)          // 1.0 .. 1.5, starts from where ta left a
        .InsertCallback(0.75f, [&] { events.push_back("middle"); })
        .AppendCallback([&] { events.push_back("end"); });
    sequence->OnComplete([&] { events.push_back("complete"); });
    // The joined tween shares the time of ta and the inserted callback takes none, so the length
    // is 0.5 + 0.5 + 0.5.
    EXPECT_FLOAT_EQ(sequence->Duration(), 1.5f);
    EXPECT_EQ(manager.ActiveCount(), 1u);  // the children belong to the sequence now

    Step(3);
    EXPECT_NEAR(a, 0.6f, 1e-4f);
    EXPECT_NEAR(b, 0.6f, 1e-4f);
    Step(4);  // 0.7 s: inside the interval
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"begin"}));
    Step(5);  // 1.2 s
    EXPECT_NEAR(a, 0.6f, 1e-4f);
    Step(3);  // 1.5 s
    EXPECT_FLOAT_EQ(a, 0);
    // The callback at the very end runs before the sequence's own OnComplete, although both fall
    // on the same step.
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "middle", "end", "complete"}));
    EXPECT_FALSE(sequence->IsActive());
}

// One loop lasts 0.4 s: up goes from 0 to 1, then down from 1 to 0.5. The second loop must reuse
// the recorded start of 0; if up read the value again it would start at 0.5 and show 0.75 after
// one step.
TEST_F(TweenTimeline, RestartLoopedSequenceReplaysFromItsStartValues) {
    auto up = FloatTo(1, 0.2f);
    auto down = FloatTo(0.5f, 0.2f);
    up->SetEase(Ease::Linear);
    down->SetEase(Ease::Linear);
    auto sequence = manager.CreateSequence();
    sequence->Append(up).Append(down).SetLoops(2);
    int loops = 0;
    sequence->OnStepComplete([&] { ++loops; });
    Step(4);
    // The step that lands on the loop's end shows that end, not the start of the next loop.
    EXPECT_FLOAT_EQ(value, 0.5f);
    Step(1);  // the second loop starts again from 0
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    Step(1);
    EXPECT_NEAR(value, 1.0f, 1e-4f);
    Step(2);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    EXPECT_EQ(loops, 2);
}

// At 60 fps, 120 frames add up to a hair under 2 s: the end of each 2 s loop is reported on
// frame 120, 240 and 360, and the frame on a loop's end shows that end.
TEST_F(TweenTimeline, LoopEndsThatFallOnAFrameAreReportedOnIt) {
    for (const LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
        value = 0;
        auto tween = FloatTo(1, 2);
        tween->SetEase(Ease::Linear).SetLoops(3, type);
        std::vector<int> steps;
        int frame = 0, completedOn = 0;
        tween->OnStepComplete([&] { steps.push_back(frame); }).OnComplete([&] { completedOn = frame; });
        std::vector<float> atLoopEnd;
        // The callbacks read the frame number by reference, so it is declared outside the loop.
        // Running on to 400 would reveal a late or an extra report after frame 360.
        for (frame = 1; frame <= 400; ++frame) {
            Step(1, 1.0 / 60);
            if (frame == 120 || frame == 121) atLoopEnd.push_back(value);
        }
        const char* name = type == LoopType::Yoyo ? "yoyo" : "restart";
        EXPECT_EQ(steps, (std::vector<int>{120, 240, 360})) << name;
        EXPECT_EQ(completedOn, 360) << name;
        ASSERT_EQ(atLoopEnd.size(), 2u);
        EXPECT_FLOAT_EQ(atLoopEnd[0], 1) << name;
        // One frame into the second loop is (1/60) / 2 = 1/120 of the way: up from 0 for restart,
        // down from 1 for yoyo.
        EXPECT_NEAR(atLoopEnd[1], type == LoopType::Yoyo ? 1 - 1.0f / 120 : 1.0f / 120, 1e-4f) << name;
    }
}

// A callback at time 0 runs at the start of every pass that starts there, as one at the end
// runs on every pass that reaches it: each loop of a restart loop, each forward pass of a yoyo.
TEST_F(TweenTimeline, SequenceCallbacksAtItsStartRunOnEveryPassThatStartsThere) {
    struct Case {
        LoopType type;
        int starts, ends;
    };
    // Yoyo passes 1 and 3 run forward, starting at 0 and reaching the end, so each callback runs
    // twice in four loops. The backward passes 2 and 4 run neither.
    for (const Case c : {Case{LoopType::Restart, 4, 4}, Case{LoopType::Yoyo, 2, 2}}) {
        int starts = 0, ends = 0;
        auto sequence = manager.CreateSequence();
        sequence->InsertCallback(0, [&] { ++starts; }).AppendInterval(1).AppendCallback([&] { ++ends; });
        sequence->SetLoops(4, c.type);
        Step(50);
        const char* name = c.type == LoopType::Yoyo ? "yoyo" : "restart";
        EXPECT_FALSE(sequence->IsActive()) << name;
        EXPECT_EQ(starts, c.starts) << name;
        EXPECT_EQ(ends, c.ends) << name;
    }
}

TEST_F(TweenTimeline, SequenceRejectsEndlessChildAndKillingItKillsChildren) {
    auto endless = FloatTo(1, 1);
    endless->SetLoops(-1);
    auto sequence = manager.CreateSequence();
    // A sequence needs a finite length to place what follows, so an endless child is refused with
    // an exception. The sequence stays usable, as the next Append shows.
    EXPECT_THROW(sequence->Append(endless), std::invalid_argument);
    auto child = FloatTo(1, 1);
    sequence->Append(child);
    Step(1);
    sequence->Kill();
    EXPECT_FALSE(child->IsActive());
}

}  // namespace
}  // namespace engine
