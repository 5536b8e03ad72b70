/*
 * Exercises the log's two events, its stack traces, its console line and the test support that
 * fails a test on an unplanned error. Handlers record what they hear, and tests that log errors on
 * purpose announce them first with ExpectLog. A test can't watch itself fail, so three disabled
 * tests run in a child process of this same program and are judged by its exit status and output.
 */
#include "engine/log/LogEvents.h"
#include "tests/support/LogExpectations.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

using namespace engine;
using engine::test::ExpectLog;

namespace {

// Messages a handler heard. The mutex is needed because an any-thread handler runs on the thread
// that logged, while the test reads from its own.
struct Recorded {
    std::mutex mutex;
    std::vector<std::pair<LogType, std::string>> messages;
    void Add(const LogMessage& message) {
        std::lock_guard lock(mutex);
        messages.emplace_back(message.type, message.text);
    }
    // Compares the whole text, not a part of it, so a decorated or shortened message does not
    // count.
    bool Has(const std::string& text) {
        std::lock_guard lock(mutex);
        for (auto& [type, recorded] : messages) {
            if (recorded == text) return true;
        }
        return false;
    }
};

}  // namespace

TEST(LogEvents, MainThreadEventHearsOnlyMainThreadMessagesAndAnyThreadEventHearsAll) {
    Recorded main;
    Recorded any;
    auto mainSubscription = LogEvents::OnMainThread().Subscribe([&](const LogMessage& m) { main.Add(m); });
    auto anySubscription = LogEvents::OnAnyThread().Subscribe([&](const LogMessage& m) { any.Add(m); });

    Debug::Log("from main");
    std::thread worker([] { Debug::LogWarning("from worker"); });
    // Once joined, the worker's LogWarning has returned, so the checks below read a settled
    // record.
    worker.join();

    EXPECT_TRUE(main.Has("from main"));
    EXPECT_FALSE(main.Has("from worker"));
    EXPECT_TRUE(any.Has("from main"));
    EXPECT_TRUE(any.Has("from worker"));
}

TEST(LogEvents, EachLevelArrivesWithItsTypeAndAStackTrace) {
    std::vector<LogMessage> seen;
    auto subscription = LogEvents::OnMainThread().Subscribe([&](const LogMessage& m) { seen.push_back(m); });
    // Announced before they are logged; the plain line and the warning need no such announcement.
    ExpectLog(LogType::Error, "e1");
    ExpectLog(LogType::Exception, "x1");
    ExpectLog(LogType::Assert, "a1");
    Debug::Log("l1");
    Debug::LogWarning("w1");
    Debug::LogError("e1");
    Debug::LogException(std::runtime_error("x1"));
    Debug::LogAssertion("a1");
    // Stops on a wrong count, because the loop below uses positions in seen to index the five
    // expected types.
    ASSERT_EQ(seen.size(), 5u);
    const LogType expected[] = {LogType::Log, LogType::Warning, LogType::Error, LogType::Exception, LogType::Assert};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].type, expected[i]);
        // Plain log lines carry no trace: capturing one costs more than such a line is worth.
        EXPECT_EQ(seen[i].stackTrace.Empty(), expected[i] == LogType::Log) << LogTypeName(expected[i]);
    }
}

namespace {

// Volatile, so the compiler must keep the read and write that follow the logging call.
volatile int g_afterForcedError = 0;
int g_forcedErrorLine = 0;

// Not inlined, so that the function has a frame of its own for the trace to name.
[[gnu::noinline]] void RaiseForcedError() {
    // The next line is the one the trace must name, so nothing may come between this statement and
    // the call.
    g_forcedErrorLine = __LINE__ + 1;
    Debug::LogError("forced error");
    // Work after the call keeps this frame on the stack: a tail call would leave it out.
    g_afterForcedError = g_afterForcedError + 1;
}

}  // namespace

TEST(LogEvents, AnErrorsStackTraceStartsWithTheFunctionFileAndLineThatLoggedIt) {
    std::string trace;
    auto subscription = LogEvents::OnMainThread().Subscribe([&](const LogMessage& m) { trace = m.StackTraceText(); });
    ExpectLog(LogType::Error, "forced error");
    RaiseForcedError();
    // With no line break in the trace, find gives npos and substr keeps the whole text.
    std::string first = trace.substr(0, trace.find('\n'));
    EXPECT_NE(first.find("RaiseForcedError()"), std::string::npos) << trace;
    EXPECT_NE(first.find("tests/engine/log/LogEventsTest.cpp:" + std::to_string(g_forcedErrorLine)), std::string::npos)
        << trace;
    // The test that called it is named further down, the log's own functions nowhere.
    EXPECT_NE(trace.find("AnErrorsStackTraceStartsWithTheFunctionFileAndLineThatLoggedIt"), std::string::npos);
    EXPECT_EQ(trace.find("engine/log/Debug.cpp"), std::string::npos) << trace;
}

TEST(LogEvents, DisposedSubscriptionHearsNothingMore) {
    int calls = 0;
    auto subscription = LogEvents::OnAnyThread().Subscribe([&](const LogMessage&) { ++calls; });
    Debug::Log("one");
    subscription.Dispose();
    Debug::Log("two");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(subscription.IsActive());
}

TEST(LogEvents, HandlerThatThrowsDoesNotSilenceTheOthers) {
    int later = 0;
    // Subscribed before the counter: if handlers are called in that order, a throw that ended
    // delivery would leave later at 0.
    auto failing = LogEvents::OnMainThread().Subscribe([](const LogMessage&) { throw std::runtime_error("handler"); });
    auto counting = LogEvents::OnMainThread().Subscribe([&](const LogMessage&) { ++later; });
    Debug::Log("goes on");
    EXPECT_EQ(later, 1);
}

// The handler logs each time it is called, so delivering its own message back to it would never
// end. One outer message must therefore give exactly one call.
TEST(LogEvents, MessageLoggedInsideAHandlerDoesNotRecurse) {
    int calls = 0;
    auto subscription = LogEvents::OnMainThread().Subscribe([&](const LogMessage&) {
        ++calls;
        Debug::Log("from inside the handler");
    });
    Debug::Log("outer");
    EXPECT_EQ(calls, 1);
}

TEST(LogEvents, DisposeWaitsForAHandlerRunningOnAnotherThread) {
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    auto subscription = LogEvents::OnAnyThread().Subscribe([&](const LogMessage& m) {
        // Only the worker's message blocks; other lines pass straight through.
        if (m.text != "slow") return;
        entered = true;
        while (!release) std::this_thread::yield();
        finished = true;
    });
    std::thread worker([] { Debug::Log("slow"); });
    while (!entered) std::this_thread::yield();
    // The handler is released only once Dispose is about to run, so it is certainly still
    // running when Dispose starts, however late any thread is scheduled. The pause before the
    // release only gives a Dispose that does not wait the time to return first and be seen.
    std::atomic<bool> disposing{false};
    std::thread releaser([&] {
        while (!disposing) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release = true;
    });
    // Cannot be set yet: the handler waits for release, which the releaser sets only after
    // disposing, and that is still false here.
    ASSERT_FALSE(finished);
    disposing = true;
    subscription.Dispose();
    EXPECT_TRUE(finished) << "Dispose returned while the handler still ran";
    worker.join();
    releaser.join();
}

using engine::test::CountLogged;

// One expectation accepts both errors, as it matches a part of the text: "planned failure" occurs
// in each of the two lines, which makes the count 2.
TEST(TestLogCapture, ExpectedErrorsAreAcceptedAndCounted) {
    ExpectLog(LogType::Error, "planned failure");
    Debug::LogError("a planned failure happened");
    Debug::LogError("another planned failure");
    EXPECT_EQ(CountLogged(LogType::Error, "planned failure"), 2);
}

namespace {

// Gives the console line a known frame number whatever pointer it receives.
long long FixedFrame(const void*) {
    return 42;
}

// Runs this test program again on one disabled test and returns its exit status and output.
std::pair<int, std::string> RunDisabledTest(const std::string& name) {
    // On Linux this link names the running executable, so the child is this same program whatever
    // directory the test was started from.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // popen reads standard output only, so standard error, where the log writes, is merged into
    // it.
    std::string command = "'" + self + "' --gtest_also_run_disabled_tests --gtest_filter=" + name + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "popen failed"};
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // Reached after the output was read to its end, so the child can't be stuck on a full pipe
    // while pclose waits for it.
    int status = pclose(pipe);
    // A child ended by a signal has no exit status and yields -1. That also differs from 0, so the
    // caller's checks on the output tell a crash from the expected failure.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace

TEST(DebugConsole, PrintsTheLevelAndTheFrameNumberOnStandardError) {
    int owner = 0;
    LogContext::Attach(&owner, &FixedFrame);
    ::testing::internal::CaptureStderr();
    Debug::LogWarning("low water");
    std::string printed = ::testing::internal::GetCapturedStderr();
    // Detached with the same address that was attached, before owner goes out of scope, so that
    // later log lines no longer ask FixedFrame.
    LogContext::Detach(&owner);
    EXPECT_EQ(printed, "[Warning] [frame 42] low water\n");
}

// These three run only inside the tests below, which expect them to fail.
TEST(TestLogCapture, DISABLED_UnexpectedErrorFails) {
    Debug::LogError("nobody expected this");
}
TEST(TestLogCapture, DISABLED_UnexpectedErrorOnAWorkerThreadFails) {
    // Joined at once, so the assertion is logged while this test is still running.
    std::thread([] { Debug::LogAssertion("worker assertion"); }).join();
}
TEST(TestLogCapture, DISABLED_ExpectationThatNeverCameFails) {
    ExpectLog(LogType::Error, "never logged");
}

TEST(TestLogCapture, FailsATestOnAnUnexpectedErrorOrAMissingExpectedOne) {
    const std::pair<const char*, const char*> cases[] = {
        {"TestLogCapture.DISABLED_UnexpectedErrorFails", "unexpected Error log line: nobody expected this"},
        {"TestLogCapture.DISABLED_UnexpectedErrorOnAWorkerThreadFails", "unexpected Assert log line: worker assertion"},
        {"TestLogCapture.DISABLED_ExpectationThatNeverCameFails", "containing \"never logged\", none came"},
    };
    for (auto [name, message] : cases) {
        auto [status, output] = RunDisabledTest(name);
        EXPECT_NE(status, 0) << name;
        EXPECT_NE(output.find(message), std::string::npos) << name << " printed:\n" << output;
        // GoogleTest's summary confirms that one test ran and failed; a filter that matched
        // nothing would not print this.
        EXPECT_NE(output.find("1 FAILED TEST"), std::string::npos) << name;
    }
}
