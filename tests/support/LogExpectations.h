// Log capture for tests. The shared test main subscribes to every thread's messages; an
// Error, Exception or Assert line that no expectation of the running test accepts fails
// that test. Thread-safe: messages from worker threads are checked as they arrive.
#pragma once

#include "engine/log/Debug.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine::test {

// Declares that the running test logs at least one message of `type` whose text contains
// `substring`. Matching messages are accepted; if none arrives by the end of the test,
// the test fails.
void ExpectLog(LogType type, std::string_view substring);

// Every message logged since the running test began, in the order received.
std::vector<LogMessage> LoggedMessages();

// How many messages of `type` containing `substring` the running test has logged.
int CountLogged(LogType type, std::string_view substring);

}  // namespace engine::test
