// The engine's debug log: five levels, console output with the level and the frame number,
// and the two log-message events (see LogEvents.h).
// Thread-safe: any thread may log. Messages keep their order per thread.
#pragma once

#include <concepts>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "engine/log/StackTrace.h"

namespace engine {

enum class LogType { Log, Warning, Error, Exception, Assert };

struct LogMessage {
    LogType type = LogType::Log;
    std::string text;
    // The frames of the logging call, innermost first: taken for warnings and every kind of
    // error only (empty for plain log lines, and where the platform gives none).
    StackTrace stackTrace;

    // The frames named, one a line, starting with the function that logged (the log's own
    // functions left out). Looked up on each call: a handler that does not ask pays nothing.
    std::string StackTraceText() const;
};

// The level's name as printed on the console ("Log", "Warning", "Error", ...).
std::string_view LogTypeName(LogType type);

// The message of the exception held by `error`, for log lines; "" for a null pointer.
std::string DescribeException(const std::exception_ptr& error);

class Debug {
public:
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void LogException(const std::exception& error);
    // Logs the exception held by `error`; a null pointer logs nothing.
    static void LogException(const std::exception_ptr& error);
    static void LogAssertion(std::string_view text);
    // A message that nobody receives (below the console's level or with the console off, and
    // no handler to hear it) costs a few loads: no copy of the text, no stack trace.
    static void Write(LogType type, std::string_view text);

    // The same with text that is built only when someone receives the message, for lines whose
    // formatting costs more than the line is worth to a program that does not show it:
    //   Debug::Log([&] { return "reply: " + body; });
    template <std::invocable MakeText>
    static void Log(MakeText&& makeText) {
        Write(LogType::Log, std::forward<MakeText>(makeText));
    }
    template <std::invocable MakeText>
    static void Write(LogType type, MakeText&& makeText) {
        if (IsReceived(type)) Write(type, std::string_view(std::forward<MakeText>(makeText)()));
    }
    // Whether a message of `type` logged now on this thread reaches the console or a handler.
    static bool IsReceived(LogType type);

    // Console output is on by default; tests that expect many lines may turn it off.
    static void SetConsoleOutput(bool enabled);
    static bool ConsoleOutput();
    // The least severe message the console shows (every message by default; a program may
    // keep its console to warnings and errors). Handlers still receive every message.
    static void SetConsoleMinimumLevel(LogType level);
};

// Who runs the frame: the thread whose messages reach the main-thread event, and the frame
// counter printed on the console. The application attaches itself while it lives; without
// one, the thread that first used the log counts as the main thread and no frame is printed.
class LogContext {
public:
    using FrameSource = long long (*)(const void* owner);
    static void Attach(const void* owner, FrameSource frameSource);
    static void Detach(const void* owner);
    static bool IsMainThread();
};

}  // namespace engine
