/*
 * Checks how ad reports travel from a back-end to listeners: EnqueueAdState puts a message in a
 * queue, and a later application frame drains the queue and calls the listeners that match. The
 * fixture installs a scripted back-end whose shows do nothing, so its tests queue each report
 * themselves; other tests use DefaultAdsBridge, which reports a complete show on its own. Time
 * moves only as frames are run, so the waits for rewards and reloads can be tested just before and
 * just after their limits.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "client/ads/AdsBaseBridge.h"
#include "client/ads/Bridge.h"
#include "client/ads/DefaultAdsBridge.h"
#include "engine/core/Application.h"
#include "tests/support/LogExpectations.h"

namespace {

using State = BridgeAdState;
using Type = BridgeAdType;

// A back-end whose readiness the test sets, counting what the base asks of it.
class ScriptedAdsBridge : public AdsBaseBridge {
public:
    // Readiness decides whether registering a listener produces an immediate Ready message. Tests
    // that count messages exactly set the flag to false first.
    bool rewardedReady = true;
    bool interstitialReady = true;
    // Rewarded and interstitial loads share one list, told apart by the prefix "rv:" or "int:", so
    // a single comparison checks type, placement, number and order.
    std::vector<std::string> loads;

    bool IsInitialized() const override { return true; }

protected:
    // Only notes the request. No Ready or Error is queued in reply, so a load never sets off
    // further reports in these tests.
    void LoadRewardedVideo(const std::string& placement, const std::optional<AdSettings>&) override {
        loads.push_back("rv:" + placement);
    }
    bool IsRewardedVideoReady(const std::string&) override { return rewardedReady; }
    // Empty on purpose for the tests: showing an ad yields no reports, which leaves the order and
    // timing of messages to Enqueue.
    void ShowRewardedVideo(const std::string&, const std::optional<AdSettings>&) override {}
    void LoadInterstitial(const std::string& placement, const std::optional<AdSettings>&) override {
        loads.push_back("int:" + placement);
    }
    bool IsInterstitialReady(const std::string&) override { return interstitialReady; }
    void ShowInterstitial(const std::string&, const std::optional<AdSettings>&) override {}
    void ShowBanner(const std::string&, const std::optional<AdSettings>&) override {}
    void RemoveBanner(const std::string&) override {}
    void LoadNative(const std::string&, const std::optional<AdSettings>&) override {}
    bool IsNativeReady(const std::string&) override { return false; }
    void ShowNative(const std::string&, const std::optional<AdSettings>&) override {}
    void RemoveNative(const std::string&) override {}
};

// Members are built in the order they are declared, so the application exists before the bridge
// and is destroyed after it.
class AdsBridgeTest : public ::testing::Test {
protected:
    engine::Application app;  // manual clock, 1/60 s a frame

    // The constructor body runs once all members are initialised, so scripted can be used here
    // although it is declared further down.
    AdsBridgeTest() { Bridge::Instance()->SetAdsBridge(scripted); }

    std::shared_ptr<ScriptedAdsBridge> scripted = std::make_shared<ScriptedAdsBridge>();
    std::vector<AdsStateMessage> received;

    // The callback writes to the fixture's received list, possibly before this call returns if the
    // back-end is ready. Tests keep the returned listener in a local variable until they end.
    std::shared_ptr<AdMessageListenner> Listen(const std::string& placement, Type type) {
        return scripted->RegesterAdState(placement, type, [this](const AdsStateMessage& m) { received.push_back(m); });
    }
    void Enqueue(Type type, State state, const std::string& placement = "ad_unifiedrv") {
        scripted->EnqueueAdState(AdsStateMessage(type, state, placement, 0, ""));
    }
    // Leaves out Ready, because registering with a ready back-end delivers one at once. Received
    // messages Ready, Rewarded, Closed come back as Rewarded, Closed, so tests can compare only
    // what they queued.
    std::vector<State> States() const {
        std::vector<State> states;
        for (const auto& message : received)
            if (message.adState != State::Ready) states.push_back(message.adState);
        return states;
    }
    // Frames until `seconds` of game time have passed (the step is 1/60 s).
    void RunSeconds(double seconds) { app.RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }
};

TEST(DefaultAdsBridge, RewardedVideoCompletesWithItsRewardInTheNextFrame) {
    engine::Application app;
    auto* bridge = Bridge::Instance();
    std::vector<AdsStateMessage> received;
    auto listener = bridge->RegesterAdState("ad_unifiedrv", Type::RewardedVideo,
                                            [&](const AdsStateMessage& m) { received.push_back(m); });
    // Ready at once, on the caller's thread, with an empty placement.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], AdsStateMessage(Type::RewardedVideo, State::Ready, "", 0, ""));

    // The default back-end queues the whole show during this call: five reports that arrive
    // together in one frame.
    bridge->ShowAd("ad_unifiedrv", Type::RewardedVideo);
    EXPECT_EQ(received.size(), 1u);  // nothing before the frame's drain
    app.RunFrames(1);
    std::vector<State> states;
    // Starts at 1 to skip the immediate Ready that was checked above.
    for (std::size_t i = 1; i < received.size(); ++i) states.push_back(received[i].adState);
    EXPECT_EQ(states,
              (std::vector<State>{State::Opened, State::Shown, State::Playended, State::Rewarded, State::Closed}));
    EXPECT_TRUE(bridge->IsAdReady("ad_Interstitial", Type::Interstitial));
    EXPECT_FALSE(bridge->IsAdReady("ad_native_hongbao_open", Type::Native));
}

// A rewarded video's Closed is held back so that a late Rewarded can still be delivered first. In
// the first half the reward arrives after 1 s and frees both, reward first; in the second half
// none comes and Closed is delivered alone.
TEST_F(AdsBridgeTest, ARewardedCloseWaitsUpToThreeSecondsForItsReward) {
    auto listener = Listen("ad_unifiedrv", Type::RewardedVideo);
    Enqueue(Type::RewardedVideo, State::Closed);
    RunSeconds(1.0);
    EXPECT_TRUE(States().empty());
    Enqueue(Type::RewardedVideo, State::Rewarded);
    app.RunFrames(1);
    EXPECT_EQ(States(), (std::vector<State>{State::Rewarded, State::Closed}));

    received.clear();
    Enqueue(Type::RewardedVideo, State::Closed);
    // 2.9 s is 174 frames, short of the 180 that make three seconds. The further 0.2 s adds 12, so
    // the limit is passed at 186.
    RunSeconds(2.9);
    EXPECT_TRUE(States().empty());
    RunSeconds(0.2);
    EXPECT_EQ(States(), (std::vector<State>{State::Closed}));
}

// Only one Closed is held at a time. The second arrives at 1 s and pushes the first out in the
// next frame, giving a count of 1.
TEST_F(AdsBridgeTest, ASecondCloseReleasesTheFirstAndWaitsItsOwnThreeSeconds) {
    auto listener = Listen("ad_unifiedrv", Type::RewardedVideo);
    Enqueue(Type::RewardedVideo, State::Closed, "ad_unifiedrv");
    RunSeconds(1.0);
    Enqueue(Type::RewardedVideo, State::Closed, "ad_unifiedrv");
    app.RunFrames(1);
    EXPECT_EQ(States().size(), 1u);
    // These 168 frames run past the moment when the first close would have timed out. The count
    // staying at 1 shows that it is not delivered twice and that the second close is timed from
    // its own arrival.
    RunSeconds(2.8);
    EXPECT_EQ(States().size(), 1u);
    RunSeconds(0.3);
    EXPECT_EQ(States().size(), 2u);
}

// With the reward already seen, the close has nothing to wait for and both arrive in the same
// frame.
TEST_F(AdsBridgeTest, ARewardBeforeItsCloseIsDeliveredInOrder) {
    auto listener = Listen("ad_unifiedrv", Type::RewardedVideo);
    Enqueue(Type::RewardedVideo, State::Rewarded);
    Enqueue(Type::RewardedVideo, State::Closed);
    app.RunFrames(1);
    EXPECT_EQ(States(), (std::vector<State>{State::Rewarded, State::Closed}));
}

TEST_F(AdsBridgeTest, ListenersMatchByPlacementAndTypeOrTakeEverything) {
    struct Case {
        std::string placement;
        Type type;
        int expected;  // of the three messages below
    };
    // The first two rows share a placement and differ in type, so each gets one message. An empty
    // placement with Unknown matches all three, but an empty placement with a real type matches
    // none: it is not a wildcard by itself.
    const std::vector<Case> cases = {
        {"ad_unifiedrv", Type::RewardedVideo, 1},
        {"ad_unifiedrv", Type::Interstitial, 1},
        {"ad_Interstitial", Type::RewardedVideo, 0},
        {"", Type::Unknown, 3},
        {"", Type::RewardedVideo, 0},
    };
    scripted->rewardedReady = scripted->interstitialReady = false;  // no immediate Ready
    std::vector<int> counts(cases.size(), 0);
    std::vector<std::shared_ptr<AdMessageListenner>> tokens;
    // The index is captured by value because the callbacks run after the loop has ended; counts is
    // captured by reference so that they add to the shared totals.
    for (std::size_t i = 0; i < cases.size(); ++i)
        tokens.push_back(scripted->RegesterAdState(cases[i].placement, cases[i].type,
                                                   [&counts, i](const AdsStateMessage&) { ++counts[i]; }));
    Enqueue(Type::RewardedVideo, State::Shown, "ad_unifiedrv");
    Enqueue(Type::Interstitial, State::Shown, "ad_unifiedrv");
    Enqueue(Type::Banner, State::Shown, "ad_banner");
    app.RunFrames(1);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(counts[i], cases[i].expected) << cases[i].placement << " " << ToString(cases[i].type);
}

// The listeners for a drain are settled when it starts, so changes made inside a callback count
// from the next one.
TEST_F(AdsBridgeTest, RegistrationsDuringADeliveryTakeEffectAtItsEdges) {
    scripted->interstitialReady = false;  // no immediate Ready on registration
    std::shared_ptr<AdMessageListenner> late;
    int lateCount = 0;
    int leavingCount = 0;
    std::shared_ptr<AdMessageListenner> leaving;
    // The callback refers to leaving, which is assigned only when this call returns. With
    // interstitialReady false nothing is delivered during registration, so the variable is set by
    // the time it is used.
    leaving = scripted->RegesterAdState("p", Type::Interstitial, [&](const AdsStateMessage&) {
        ++leavingCount;
        scripted->UnRegisterAdState(leaving);
        // The callback runs for both queued messages; this check makes it register the late
        // listener only once.
        if (!late)
            late = scripted->RegesterAdState("p", Type::Interstitial, [&](const AdsStateMessage&) { ++lateCount; });
    });
    Enqueue(Type::Interstitial, State::Opened, "p");
    Enqueue(Type::Interstitial, State::Shown, "p");
    app.RunFrames(1);
    EXPECT_EQ(leavingCount, 2);  // unregistered during the drain, still gets the rest of it
    EXPECT_EQ(lateCount, 0);     // registered during it, starts next frame
    // A third message in a new drain shows both changes in force: the late listener counts 1 and
    // the removed one stays at 2.
    Enqueue(Type::Interstitial, State::Clicked, "p");
    app.RunFrames(1);
    EXPECT_EQ(leavingCount, 2);
    EXPECT_EQ(lateCount, 1);
}

// No listener is registered here, so the reloads come from the bridge itself.
TEST_F(AdsBridgeTest, ACloseReloadsAtOnceAndAnErrorTenSecondsLater) {
    scripted->rewardedReady = scripted->interstitialReady = false;
    Enqueue(Type::Interstitial, State::Closed, "ad_Interstitial");
    app.RunFrames(1);
    EXPECT_EQ(scripted->loads, (std::vector<std::string>{"int:ad_Interstitial"}));
    scripted->loads.clear();
    Enqueue(Type::RewardedVideo, State::Error, "ad_unifiedrv");
    app.RunFrames(1);
    // 9.9 s is 594 frames, just under the 600 of ten seconds; the next 12 frames cross the limit.
    RunSeconds(9.9);
    EXPECT_TRUE(scripted->loads.empty());
    RunSeconds(0.2);
    EXPECT_EQ(scripted->loads, (std::vector<std::string>{"rv:ad_unifiedrv"}));
}

// The failing listener takes every message and is registered first, so an exception that ended the
// drain would keep Shown from the second one. The expected log entry is declared before it can
// occur.
TEST_F(AdsBridgeTest, AFailingListenerIsLoggedAndTheOthersStillRun) {
    engine::test::ExpectLog(engine::LogType::Exception, "listener broke");
    scripted->interstitialReady = false;
    auto failing = scripted->RegesterAdState(
        "", Type::Unknown, [](const AdsStateMessage&) { throw std::runtime_error("listener broke"); });
    auto listener = Listen("p", Type::Interstitial);
    Enqueue(Type::Interstitial, State::Shown, "p");
    app.RunFrames(1);
    EXPECT_EQ(States(), (std::vector<State>{State::Shown}));
}

TEST_F(AdsBridgeTest, ListenersRegisteredAfterAShowStillSeeItsReportsQueuedDuringTheDrain) {
    // A listener that shows an ad while it is told of a Ready: the reports of that show are
    // queued while the drain runs and arrive in the next frame, without deadlock.
    auto bridge = std::make_shared<DefaultAdsBridge>();
    // Replaces the fixture's scripted back-end, since this test needs one that reports its own
    // shows.
    Bridge::Instance()->SetAdsBridge(bridge);
    std::vector<State> states;
    bool shown = false;
    auto listener = bridge->RegesterAdState("ad_unifiedrv", Type::RewardedVideo, [&](const AdsStateMessage& m) {
        states.push_back(m.adState);
        // The immediate Ready on registration has an empty placement and is passed over, so the
        // show starts from inside the drain. The shown flag prevents a second show.
        if (!shown && m.adState == State::Ready && !m.placement.empty()) {
            shown = true;
            bridge->ShowAd("ad_unifiedrv", Type::RewardedVideo, std::nullopt);
        }
    });
    bridge->EnqueueAdState(AdsStateMessage(Type::RewardedVideo, State::Ready, "ad_unifiedrv", 0, ""));
    app.RunFrames(1);
    EXPECT_EQ(states, (std::vector<State>{State::Ready, State::Ready}));
    app.RunFrames(1);
    // Two Ready messages plus the five reports of the show.
    EXPECT_EQ(states.size(), 7u);
}

// Eight threads queue 2000 reports each while the main thread is draining. The placement names the
// thread and the error code carries the report's number, so a lost, repeated or reordered report
// shows up in the lists.
TEST_F(AdsBridgeTest, ReportsFromManyThreadsArriveOnceEachInTheirThreadsOrder) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 2000;
    scripted->interstitialReady = false;
    // Has no lock because only the callback fills it, and the test also checks that the callback
    // stays on the main thread.
    std::map<std::string, std::vector<int>> seen;
    bool onMainThread = true;
    const auto mainThread = std::this_thread::get_id();
    auto listener = scripted->RegesterAdState("", Type::Unknown, [&](const AdsStateMessage& m) {
        // Once false it stays false, so a single call on another thread is enough to fail the
        // test.
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
        seen[m.placement].push_back(m.errorCode);
    });
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is copied, since the loop changes t while the threads run.
        threads.emplace_back([&, t] {
            // Types that the reward rule never holds back, and the rewarded pair too.
            for (int i = 0; i < kPerThread; ++i)
                scripted->EnqueueAdState(AdsStateMessage(i % 2 ? Type::Interstitial : Type::Banner, State::Shown,
                                                         "t" + std::to_string(t), i, ""));
            // Raised after the thread's last report, so a count of eight means that nothing more
            // will be queued.
            ++finished;
        });
    }
    app.RunUntil([&] { return finished == kThreads; }, 1 << 30);
    for (auto& thread : threads) thread.join();
    // Reports queued after the last drain of the loop above may still be waiting; one more frame
    // delivers them.
    app.RunFrames(1);
    EXPECT_TRUE(onMainThread);
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kThreads));
    for (const auto& [placement, codes] : seen) {
        // The length is asserted first, so that the indexing below stays in range.
        ASSERT_EQ(codes.size(), static_cast<std::size_t>(kPerThread)) << placement;
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(codes[i], i) << placement;
    }
}

}  // namespace
