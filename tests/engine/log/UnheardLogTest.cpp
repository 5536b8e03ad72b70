// A process in which nobody listens to the log: this program has no shared test main, so no
// handler is subscribed unless a test subscribes one.
#include "engine/log/Debug.h"
#include "engine/log/LogEvents.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Debug;
using engine::LogType;
using engine::StackTrace;

// Raises the console's minimum level for one test. The destructor puts it back to Log even when an
// assertion ends the test early, so tests that expect every level don't depend on the order of
// running.
struct ConsoleAtWarnings : ::testing::Test {
    ConsoleAtWarnings() { Debug::SetConsoleMinimumLevel(LogType::Warning); }
    ~ConsoleAtWarnings() override { Debug::SetConsoleMinimumLevel(LogType::Log); }
};

// With the console above Log and no handler subscribed, nobody would receive the line, so the
// callable that builds its text must not run. The capture count is a running total, hence the
// comparison with its value at the start.
TEST_F(ConsoleAtWarnings, ALineBelowTheConsolesLevelBuildsNoTextAndCapturesNoTrace) {
    int built = 0;
    auto captures = StackTrace::CapturesTaken();
    EXPECT_FALSE(Debug::IsReceived(LogType::Log));
    Debug::Log([&] {
        ++built;
        return std::string("never shown");
    });
    Debug::Log("plain text, never shown");
    EXPECT_EQ(built, 0);
    EXPECT_EQ(StackTrace::CapturesTaken(), captures);

    // A warning reaches the console, and warnings keep their trace.
    testing::internal::CaptureStderr();
    Debug::LogWarning("shown");
    std::string console = testing::internal::GetCapturedStderr();
    EXPECT_NE(console.find("[Warning] shown"), std::string::npos) << console;
    EXPECT_EQ(StackTrace::CapturesTaken(), captures + 1);
}

TEST_F(ConsoleAtWarnings, AHandlerHearsTheLineWithItsTextAndWithoutATrace) {
    std::string heard;
    // Starts as true, so a handler that was never called fails the check below.
    bool traced = true;
    auto subscription = engine::LogEvents::OnAnyThread().Subscribe([&](const engine::LogMessage& message) {
        heard = message.text;
        traced = !message.stackTrace.Empty();
    });
    auto captures = StackTrace::CapturesTaken();
    // The subscription alone makes the level received, although the console still hides it.
    EXPECT_TRUE(Debug::IsReceived(LogType::Log));
    Debug::Log([] { return std::string("built for the handler"); });
    EXPECT_EQ(heard, "built for the handler");
    EXPECT_FALSE(traced);
    EXPECT_EQ(StackTrace::CapturesTaken(), captures);

    // With the handler gone the line has no receiver again, so the next callable must stay
    // uncalled.
    subscription.Dispose();
    int built = 0;
    Debug::Log([&] {
        ++built;
        return std::string("after the handler left");
    });
    EXPECT_EQ(built, 0);
}

// Runs without the fixture, so the console takes plain lines; being shown must not cost them a
// stack capture.
TEST(UnheardLog, WithTheConsoleAtEveryLevelAPlainLineIsShownWithoutATrace) {
    auto captures = StackTrace::CapturesTaken();
    testing::internal::CaptureStderr();
    Debug::Log([] { return std::string("shown at every level"); });
    std::string console = testing::internal::GetCapturedStderr();
    EXPECT_NE(console.find("[Log] shown at every level"), std::string::npos) << console;
    EXPECT_EQ(StackTrace::CapturesTaken(), captures);
}

}  // namespace
