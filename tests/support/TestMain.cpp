/*
 * Runs the GoogleTest suite while recording log messages, and turns them into test results: an
 * error-level line that no expectation accepts fails the running test, and so does an expectation
 * that no line met. OnMessage, subscribed before the tests start, fills one shared, mutex-guarded
 * record. The listener empties that record when a test starts and settles its expectations when it
 * ends, while the query functions let the test read it in between.
 */
#include "tests/support/LogExpectations.h"

#include "engine/log/LogEvents.h"

#include <gtest/gtest.h>

#include <mutex>

namespace engine::test {
namespace {

struct Expectation {
    LogType type;
    std::string substring;
    int matched = 0;
};

struct Capture {
    std::mutex mutex;
    std::vector<LogMessage> messages;
    std::vector<Expectation> expectations;
    bool inTest = false;
};

// Allocated once and never deleted, so a message logged while static objects are being destroyed
// still finds a live mutex.
Capture& TheCapture() {
    static Capture* capture = new Capture();
    return *capture;
}

bool IsFailureLevel(LogType type) {
    return type == LogType::Error || type == LogType::Exception || type == LogType::Assert;
}

void OnMessage(const LogMessage& message) {
    Capture& capture = TheCapture();
    bool unexpected = false;
    {
        std::lock_guard lock(capture.mutex);
        capture.messages.push_back(message);
        bool accepted = false;
        // No early exit: one message counts for every expectation it fits, so two equal
        // expectations are both met by a single line.
        for (auto& expectation : capture.expectations) {
            if (expectation.type == message.type && message.text.find(expectation.substring) != std::string::npos) {
                ++expectation.matched;
                accepted = true;
            }
        }
        // Judged on arrival, so ExpectLog must come before an Error, Exception or Assert line;
        // other types may be expected afterwards. Outside a test, messages are recorded but fail
        // nothing.
        unexpected = IsFailureLevel(message.type) && !accepted && capture.inTest;
    }
    // Reported after the lock is released, because the mutex is not recursive and a log line
    // caused by the report would deadlock.
    if (unexpected) {
        ADD_FAILURE() << "unexpected " << LogTypeName(message.type) << " log line: " << message.text;
    }
}

class LogCaptureListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        Capture& capture = TheCapture();
        std::lock_guard lock(capture.mutex);
        capture.messages.clear();
        capture.expectations.clear();
        capture.inTest = true;
    }

    // Listeners hear OnTestEnd in reverse order, so this runs before the result printer
    // and a failure added here is part of the test's result.
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::vector<Expectation> unmet;
        {
            Capture& capture = TheCapture();
            std::lock_guard lock(capture.mutex);
            for (auto& expectation : capture.expectations) {
                if (expectation.matched == 0) unmet.push_back(expectation);
            }
            capture.expectations.clear();
            capture.inTest = false;
        }
        for (auto& expectation : unmet) {
            ADD_FAILURE() << "expected a " << LogTypeName(expectation.type) << " log line containing \""
                          << expectation.substring << "\", none came";
        }
    }
};

}  // namespace

void ExpectLog(LogType type, std::string_view substring) {
    Capture& capture = TheCapture();
    std::lock_guard lock(capture.mutex);
    Expectation expectation{type, std::string(substring)};
    // Messages logged earlier in the test count as well.
    for (auto& message : capture.messages) {
        if (message.type == type && message.text.find(substring) != std::string::npos) {
            ++expectation.matched;
        }
    }
    capture.expectations.push_back(std::move(expectation));
}

std::vector<LogMessage> LoggedMessages() {
    Capture& capture = TheCapture();
    std::lock_guard lock(capture.mutex);
    // Copied under the lock, so the caller can walk the result while more messages arrive.
    return capture.messages;
}

int CountLogged(LogType type, std::string_view substring) {
    int count = 0;
    for (auto& message : LoggedMessages()) {
        if (message.type == type && message.text.find(substring) != std::string::npos) ++count;
    }
    return count;
}

}  // namespace engine::test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    auto subscription = engine::LogEvents::OnAnyThread().Subscribe(&engine::test::OnMessage);
    ::testing::UnitTest::GetInstance()->listeners().Append(new engine::test::LogCaptureListener());
    return RUN_ALL_TESTS();
}
