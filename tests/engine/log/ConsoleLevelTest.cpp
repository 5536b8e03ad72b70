/*
 * Checks that the console's minimum level filters what reaches standard error while a subscribed
 * handler still receives each message. A helper points the stderr descriptor at a temporary file
 * around a callback and returns what was written there.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/log/Debug.h"
#include "engine/log/LogEvents.h"

namespace {

std::string ConsoleOf(void (*body)()) {
    std::FILE* file = std::tmpfile();
    std::fflush(stderr);
    int saved = ::dup(STDERR_FILENO);
    ::dup2(::fileno(file), STDERR_FILENO);
    body();
    // Flushed before the descriptor is put back, so that buffered text lands in the file and not
    // on the real console.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // The duplicated descriptor shares the file's offset, which now stands at the end of the
    // output.
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

// A program may keep its console to warnings and errors; handlers still see every message.
TEST(DebugConsole, TheMinimumLevelHidesTheTraceFromTheConsoleOnly) {
    int delivered = 0;
    auto subscription = engine::LogEvents::OnAnyThread().Subscribe([&](const engine::LogMessage&) { ++delivered; });
    std::string text = ConsoleOf([] {
        engine::Debug::SetConsoleMinimumLevel(engine::LogType::Warning);
        engine::Debug::Log("a trace line");
        engine::Debug::LogWarning("a warning line");
        engine::Debug::SetConsoleMinimumLevel(engine::LogType::Log);
        engine::Debug::Log("a trace line again");
    });
    subscription.Dispose();
    EXPECT_EQ(text.find("a trace line\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Warning] a warning line"), std::string::npos) << text;
    EXPECT_NE(text.find("[Log] a trace line again"), std::string::npos) << text;
    EXPECT_EQ(delivered, 3);
}

}  // namespace
