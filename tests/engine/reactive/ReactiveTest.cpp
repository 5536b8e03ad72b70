/*
 * Follows values from their sources, through delaying and filtering operators, to subscriber
 * callbacks. A property hands over its current value on subscription, whereas a subject passes on
 * just what is sent later. Subscriptions end by Dispose(), through a composite, or with a
 * component they were added to. Tests about frames and time share a fixture whose Application
 * moves frames and clock forward on request, so delays can be checked exactly without waiting. The
 * last two tests cover plain callback lists.
 */
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/MulticastCallback.h"
#include "engine/reactive/ObservableTimer.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/reactive/Subject.h"
#include "tests/support/LogExpectations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>

using namespace engine;
using engine::test::ExpectLog;

// The 5 arrives during Subscribe() itself, the second 7 is dropped as equal, and 11 comes after
// Dispose(), so the count stays at three.
TEST(ReactiveProperty, SubscriberGetsTheCurrentValueFirstThenEachChange) {
    ReactiveProperty<int> water(5);
    std::vector<int> seen;
    auto subscription = water.Subscribe([&](const int& v) { seen.push_back(v); });
    water = 7;
    water.SetValue(7);
    water = 9;
    EXPECT_EQ(seen, (std::vector<int>{5, 7, 9})) << "an equal assignment is silent";
    subscription.Dispose();
    water = 11;
    EXPECT_EQ(seen.size(), 3u);
}

TEST(ReactiveProperty, EqualityIsExactForFloats) {
    struct Case {
        float start;
        float assigned;
        bool notifies;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // nextafter gives the closest larger float, so even the smallest step counts as a change. Zero
    // and minus zero compare equal and stay silent. NaN is unequal to itself under ==, so NaN to
    // NaN needs its own handling to be silent; otherwise each such assignment would notify.
    const Case cases[] = {
        {0.1f, 0.1f, false}, {0.1f, std::nextafter(0.1f, 1.0f), true}, {0.0f, -0.0f, false}, {nan, nan, false},
        {nan, 1.0f, true},
    };
    for (const Case& c : cases) {
        ReactiveProperty<float> value(c.start);
        // Starting at -1 cancels the call made on subscription: an unchanged value ends at 0, a
        // change at 1.
        int changes = -1;  // the first call is the current value
        auto subscription = value.Subscribe([&](const float&) { ++changes; });
        value = c.assigned;
        EXPECT_EQ(changes == 1, c.notifies) << c.start << " -> " << c.assigned;
    }
}

namespace {

// Stores like a persisted value: the write happens before subscribers hear of the change.
class RecordingProperty : public ReactiveProperty<int> {
public:
    using ReactiveProperty::ReactiveProperty;
    using ReactiveProperty::operator=;
    // Not owned, and must be set before the first assignment that changes the value, because the
    // hook uses it unchecked.
    std::vector<std::string>* log = nullptr;

protected:
    // The base stores the value first. Subscribers are told after this whole hook returns, so an
    // override can finish its own write before they react.
    void SetValueCore(const int& value) override {
        ReactiveProperty::SetValueCore(value);
        log->push_back("stored " + std::to_string(value));
    }
};

}  // namespace

TEST(ReactiveProperty, StoreHookRunsOnlyOnAChangeAndBeforeSubscribersAreTold) {
    std::vector<std::string> log;
    RecordingProperty property(1);
    property.log = &log;
    auto subscription = property.Subscribe([&](const int& v) {
        // Reading the property inside the callback shows that a subscriber told of 2 also reads 2,
        // not the old value.
        log.push_back("told " + std::to_string(v) + " reads " + std::to_string(property.Value()));
    });
    // Equal to the starting value, so neither "stored 1" nor a second "told 1" may appear.
    property = 1;
    property = 2;
    EXPECT_EQ(log, (std::vector<std::string>{"told 1 reads 1", "stored 2", "told 2 reads 2"}));
}

TEST(ReactiveProperty, ThrowingSubscriberIsLoggedAndTheOthersStillHear) {
    ReactiveProperty<int> value(0);
    int heard = 0;
    ExpectLog(LogType::Exception, "subscriber exploded");
    // Stays quiet for 0, so the delivery made while subscribing does not throw; the failures come
    // from the assignments.
    auto failing = value.Subscribe([](const int& v) {
        if (v > 0) throw std::runtime_error("subscriber exploded");
    });
    // Joined after the failing subscriber, so being reached shows that the exception did not cut
    // delivery short. It hears 0, 1 and 2.
    auto counting = value.Subscribe([&](const int&) { ++heard; });
    value = 1;
    value = 2;
    EXPECT_EQ(heard, 3);
}

// The property's death releases its subscribers, and a later Dispose() must not reach into the
// freed property (AddressSanitizer reports it if it does: run scripts/test --sanitize).
TEST(ReactiveProperty, SubscriptionMayOutliveTheProperty) {
    Subscription subscription;
    auto heldBySubscriber = std::make_shared<int>(0);
    // Watches the callback's captured state without keeping it alive.
    std::weak_ptr<int> held = heldBySubscriber;
    {
        ReactiveProperty<std::string> text("a");
        subscription = text.Subscribe([heldBySubscriber](const std::string&) { ++*heldBySubscriber; });
        // From here the callback stored for the property is the one owner of the counter.
        heldBySubscriber.reset();
        EXPECT_EQ(*held.lock(), 1);
    }
    // The subscription object still exists, so this shows that it does not keep the callback or
    // its captures alive.
    EXPECT_TRUE(held.expired());
    subscription.Dispose();
    EXPECT_FALSE(subscription.IsActive());
}

TEST(Subject, SubscribersHearValuesSentAfterTheyJoinUntilCompleted) {
    // A subject does not replay: "before" has no listener and is lost, and "after" comes once the
    // subject has completed.
    Subject<std::string> clicks;
    clicks.OnNext("before");
    std::vector<std::string> seen;
    auto subscription = clicks.Subscribe([&](const std::string& v) { seen.push_back(v); });
    clicks.OnNext("one");
    clicks.OnCompleted();
    clicks.OnNext("after");
    EXPECT_EQ(seen, (std::vector<std::string>{"one"}));
    // Subscribing to a completed subject is allowed but registers nothing. The earlier subscriber
    // must be gone too for HasObservers() to be false.
    auto late = clicks.Subscribe([&](const std::string& v) { seen.push_back(v); });
    EXPECT_FALSE(clicks.HasObservers());
}

TEST(Subject, UnsubscribingDuringDeliveryStopsLaterDeliveriesToThatSubscriber) {
    Subject<int> subject;
    // Declared ahead of the first subscriber so that its callback can refer to it; the real
    // subscription is assigned before anything is sent.
    Subscription second;
    int secondCalls = 0;
    // Runs in the middle of the delivery that would reach the second subscriber next, so whether a
    // subscriber is still active has to be looked at right before its call.
    auto first = subject.Subscribe([&](const int&) { second.Dispose(); });
    second = subject.Subscribe([&](const int&) { ++secondCalls; });
    subject.OnNext(1);
    EXPECT_EQ(secondCalls, 0);
}

TEST(Subject, DeliversOnTheSendingThread) {
    Subject<int> subject;
    std::thread::id heardOn;
    auto subscription = subject.Subscribe([&](const int&) { heardOn = std::this_thread::get_id(); });
    std::thread worker([&] { subject.OnNext(1); });
    // Taken before join(), after which the thread object no longer has the worker's id. The join
    // also makes the worker's write to heardOn visible here.
    auto workerId = worker.get_id();
    worker.join();
    EXPECT_EQ(heardOn, workerId);
}

// Both subscribers would hear each value, so sending 1 gives two calls. 2 comes after the
// composite was disposed, and 3 after the late addition was ended on arrival, so the total stays
// at two.
TEST(Subscription, CompositeEndsEverythingAndEndsLaterAdditionsAtOnce) {
    Subject<int> subject;
    int calls = 0;
    CompositeSubscription composite;
    subject.Subscribe([&](const int&) { ++calls; }).AddTo(composite);
    subject.Subscribe([&](const int&) { ++calls; }).AddTo(composite);
    subject.OnNext(1);
    composite.Dispose();
    subject.OnNext(2);
    composite.Add(subject.Subscribe([&](const int&) { ++calls; }));
    subject.OnNext(3);
    EXPECT_EQ(calls, 2);
}

namespace {

// Each test gets a fresh Application, so frame counts start from zero and expectations can name
// frames such as 5 and 10.
class ReactiveFrameTest : public ::testing::Test {
protected:
    Application app;
};

// An empty component, used just as a lifetime to tie subscriptions to.
class Plain : public Behaviour {};

}  // namespace

TEST_F(ReactiveFrameTest, SubscriptionAddedToAComponentEndsWhenItIsDestroyed) {
    ReactiveProperty<int> value(0);
    auto object = GameObject::Create("Label");
    auto label = object->AddComponent<Plain>();
    int heard = 0;
    value.Subscribe([&](const int&) { ++heard; }).AddTo(*label);
    value = 1;
    Destroy(object.get());
    // One frame lets the destruction finish before the value changes again.
    app.RunFrames(1);
    value = 2;
    // The initial 0 and the 1 were heard, the 2 was not. The zero count below shows that the
    // subscriber was removed, not merely silenced.
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(value.SubscriberCount(), 0u);
}

TEST_F(ReactiveFrameTest, SubscriptionAddedToADestroyedComponentEndsAtOnce) {
    ReactiveProperty<int> value(0);
    auto object = GameObject::Create("Label");
    auto label = object->AddComponent<Plain>();
    DestroyImmediate(object.get());
    // The component's destruction has already passed and will not come again, so AddTo() itself
    // must end the subscription or it would stay registered.
    value.Subscribe([](const int&) {}).AddTo(*label);
    EXPECT_EQ(value.SubscriberCount(), 0u);
}

// The initial value is delayed like later ones: false is seen at subscription on frame 0 and
// delivered on frame 5; true is set on frame 5 and delivered on frame 10.
TEST_F(ReactiveFrameTest, DelayFrameDeliversEachValueThatManyFramesLater) {
    ReactiveProperty<bool> agreed(false);
    std::vector<std::pair<bool, long long>> seen;
    auto subscription =
        agreed.AsObservable().DelayFrame(5).Subscribe([&](const bool& v) { seen.emplace_back(v, Time::FrameCount()); });
    app.RunFrames(4);
    EXPECT_TRUE(seen.empty());
    app.RunFrames(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(false, 5LL)) << "the current value, five frames on";
    agreed = true;
    app.RunFrames(5);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::make_pair(true, 10LL));
}

// Here the act of subscribing waits, not the values. It starts on frame 5 and hears false, the
// value at that moment; true, set on frame 6, is then heard within that assignment.
TEST_F(ReactiveFrameTest, DelayedSubscriptionStartsLaterWithTheThenCurrentValueAndThenFollowsAtOnce) {
    ReactiveProperty<bool> agreed(false);
    std::vector<std::pair<bool, long long>> seen;
    auto subscription = agreed.AsObservable().DelayFrameSubscription(5).Subscribe(
        [&](const bool& v) { seen.emplace_back(v, Time::FrameCount()); });
    app.RunFrames(2);
    // Two real changes that end where they began, so a replay would show up as extra entries.
    agreed = true;
    agreed = false;
    app.RunFrames(2);
    EXPECT_TRUE(seen.empty()) << "changes before the subscription starts are not replayed";
    app.RunFrames(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(false, 5LL));
    app.RunFrames(1);
    agreed = true;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::make_pair(true, 6LL)) << "once subscribed, a change arrives at once";

    // Its callback empties the list, so a single stray call would turn the expected size of 2 into
    // 0.
    auto never = agreed.AsObservable().DelayFrameSubscription(5).Subscribe([&](const bool&) { seen.clear(); });
    never.Dispose();
    app.RunFrames(6);
    EXPECT_EQ(seen.size(), 2u);
    // The count of one is the first subscription; the one cancelled while waiting never joined the
    // property.
    EXPECT_EQ(agreed.SubscriberCount(), 1u);
}

TEST_F(ReactiveFrameTest, DelayedValuesStillOnTheirWayAreDroppedWhenTheSubscriptionEnds) {
    Subject<int> subject;
    int heard = 0;
    auto subscription = subject.AsObservable().DelayFrame(3).Subscribe([&](const int&) { ++heard; });
    // Due on frame 3. The subscription ends on frame 1, and the frames after that go well past the
    // due time.
    subject.OnNext(1);
    app.RunFrames(1);
    subscription.Dispose();
    app.RunFrames(5);
    EXPECT_EQ(heard, 0);
}

TEST_F(ReactiveFrameTest, ThrottleFirstLetsTheFirstThroughAndDropsTheRestOfTheWindow) {
    Subject<int> clicks;
    std::vector<int> passed;
    auto subscription = clicks.AsObservable().ThrottleFirst(1.0).Subscribe([&](const int& v) { passed.push_back(v); });
    ManualClock& clock = *app.ManualFrameClock();
    // 1 passes and blocks until 1.0, so 2 is dropped. 3 passes at 1.2 and blocks until 2.2, so 4
    // is dropped. 5 passes because the second is counted from 3; if dropped values restarted the
    // window, 4 would hold it back.
    const std::pair<double, int> timeline[] = {{0.0, 1}, {0.3, 2}, {1.2, 3}, {1.9, 4}, {2.2, 5}};
    double start = clock.Now();
    for (auto [at, click] : timeline) {
        // No frame runs in this loop, so the throttle must read the clock as each value arrives.
        clock.Set(start + at);
        clicks.OnNext(click);
    }
    EXPECT_EQ(passed, (std::vector<int>{1, 3, 5}));
}

TEST_F(ReactiveFrameTest, ThrottleFirstMeasuresRealTimeNotScaledTime) {
    // Scaled time stands still from here, so a window measured in it would never end and the
    // second click would be lost.
    Time::SetTimeScale(0.0);
    Subject<int> clicks;
    int passed = 0;
    auto subscription = clicks.AsObservable().ThrottleFirst(0.5).Subscribe([&](const int&) { ++passed; });
    clicks.OnNext(1);
    // At sixty frames a second this is about 0.52 s, just past the half-second window.
    app.RunFrames(31);
    clicks.OnNext(2);
    EXPECT_EQ(passed, 2);
}

TEST_F(ReactiveFrameTest, IntervalEmitsEachPeriodOfItsClockAndTimerOnceOrThenEachPeriod) {
    std::vector<std::pair<long long, double>> ticks;
    auto interval =
        ObservableTimer::Interval(0.5).Subscribe([&](const long long& n) { ticks.emplace_back(n, app.Frame().time); });
    std::vector<long long> once;
    auto timer = ObservableTimer::Timer(1.0).Subscribe([&](const long long& n) { once.push_back(n); });
    std::vector<long long> repeating;
    auto then = ObservableTimer::Timer(1.0, 0.25).Subscribe([&](const long long& n) { repeating.push_back(n); });
    // No frame has run since the subscriptions were made, so this is their starting time as well.
    double start = app.Frame().time;
    // Stopping at 1.6 keeps clear of due times: the interval has fired at 0.5, 1.0 and 1.5, and
    // the repeating timer at 1.0, 1.25 and 1.5, with its next at 1.75.
    app.RunUntil([&] { return app.Frame().time - start >= 1.6; }, 1000);
    ASSERT_EQ(ticks.size(), 3u);
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].first, static_cast<long long>(i));
        // The first tick comes after one full period, hence i + 1. Ticks land on frames, so each
        // may be late by up to about one frame.
        EXPECT_NEAR(ticks[i].second - start, 0.5 * (i + 1), 0.02) << i;
    }
    // Numbering starts at 0 for single and repeating timers alike.
    EXPECT_EQ(once, (std::vector<long long>{0}));
    EXPECT_EQ(repeating, (std::vector<long long>{0, 1, 2}));
}

TEST_F(ReactiveFrameTest, ScaledIntervalStopsAtTimeScaleZeroAndARealTimeOneGoesOn) {
    int scaled = 0;
    int real = 0;
    auto a = ObservableTimer::Interval(0.5).Subscribe([&](const long long&) { ++scaled; });
    auto b = ObservableTimer::Interval(0.5, TimeKind::Realtime).Subscribe([&](const long long&) { ++real; });
    Time::SetTimeScale(0.0);
    // At sixty frames a second this is about 1.17 s: two half-second periods are over and the
    // third is not yet due.
    app.RunFrames(70);
    Time::SetTimeScale(1.0);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 2);
}

TEST_F(ReactiveFrameTest, IntervalEndsWithTheComponentItWasAddedTo) {
    auto object = GameObject::Create("Countdown");
    auto countdown = object->AddComponent<Plain>();
    int ticks = 0;
    ObservableTimer::Interval(0.1).Subscribe([&](const long long&) { ++ticks; }).AddTo(*countdown);
    // About 0.22 s at sixty frames a second, enough for two ticks. The 30 frames after Destroy()
    // would bring several more if the interval lived on.
    app.RunFrames(13);
    EXPECT_EQ(ticks, 2);
    Destroy(object.get());
    app.RunFrames(30);
    EXPECT_EQ(ticks, 2);
}

// The exception comes from creating the timer, before anyone subscribes. NaN needs care, because a
// comparison such as "less than zero" is false for it.
TEST(ObservableTimer, RejectsPeriodsAndDelaysThatAreNotTimes) {
    EXPECT_THROW(ObservableTimer::Interval(0), std::invalid_argument);
    EXPECT_THROW(ObservableTimer::Interval(-1), std::invalid_argument);
    EXPECT_THROW(ObservableTimer::Timer(std::nan(""), 1), std::invalid_argument);
    EXPECT_THROW(ObservableTimer::Timer(1, std::numeric_limits<double>::infinity()), std::invalid_argument);
}

// Of 0 to 5, Skip removes 0 and Where removes 1, 3 and 5. Select turns the remaining ints into
// strings, so the subscriber takes a different type from the subject's.
TEST(Observable, WhereSelectAndSkipCompose) {
    Subject<int> numbers;
    std::vector<std::string> seen;
    auto subscription = numbers.AsObservable()
                            .Skip(1)
                            .Where([](const int& v) { return v % 2 == 0; })
                            .Select([](const int& v) { return std::to_string(v) + "g"; })
                            .Subscribe([&](const std::string& v) { seen.push_back(v); });
    for (int i = 0; i < 6; ++i) numbers.OnNext(i);
    EXPECT_EQ(seen, (std::vector<std::string>{"2g", "4g"}));
}

TEST(MulticastCallback, RunsEveryCallbackInOrderAndSurvivesAThrowingOne) {
    MulticastCallback<bool> onRequest;
    std::vector<std::string> calls;
    ExpectLog(LogType::Exception, "blocker broke");
    onRequest.Add([&](bool block) { calls.push_back(block ? "open" : "skip"); });
    // Add() returns the id that Remove() takes. Removing it a second time reports false and leaves
    // the other callbacks alone.
    int failing = onRequest.Add([](bool) { throw std::runtime_error("blocker broke"); });
    onRequest.Add([&](bool) { calls.push_back("second"); });
    onRequest(true);
    EXPECT_TRUE(onRequest.Remove(failing));
    EXPECT_FALSE(onRequest.Remove(failing));
    onRequest(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"open", "second", "skip", "second"}));
}

TEST(MulticastCallback, CallbackRemovedDuringInvokeIsNotCalledAfterwards) {
    MulticastCallback<> hook;
    int later = 0;
    int second = 0;
    // Captures the id by reference, since the second callback is added afterwards. Callbacks run
    // in the order added, so the removal happens before the second one's turn.
    hook.Add([&] { hook.Remove(second); });
    second = hook.Add([&] { ++later; });
    hook();
    EXPECT_EQ(later, 0);
}
