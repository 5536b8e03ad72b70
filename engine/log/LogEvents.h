// The log-message events. OnMainThread() delivers, on the main thread, the messages logged
// on the main thread; OnAnyThread() delivers every message on the thread that logged it, so
// its handlers must be thread-safe. Handlers run outside the log's locks; a message logged
// from inside a handler goes to the console only, so a handler cannot recurse into itself.
// A handler that throws is reported on the console and does not stop the others.
#pragma once

#include "engine/log/Debug.h"

#include <cstdint>
#include <functional>

namespace engine {

// Ends its handler's subscription when disposed or destroyed. After Dispose() returns, the
// handler is not running on another thread and will not be called again.
class [[nodiscard]] LogSubscription {
public:
    LogSubscription() = default;
    LogSubscription(int channel, std::uint64_t id) : m_Channel(channel), m_Id(id) {}
    LogSubscription(LogSubscription&& other) noexcept;
    LogSubscription& operator=(LogSubscription&& other) noexcept;
    LogSubscription(const LogSubscription&) = delete;
    LogSubscription& operator=(const LogSubscription&) = delete;
    ~LogSubscription();

    void Dispose();
    bool IsActive() const { return m_Id != 0; }

private:
    int m_Channel = 0;
    std::uint64_t m_Id = 0;
};

class LogEvent {
public:
    using Handler = std::function<void(const LogMessage&)>;
    explicit LogEvent(int channel) : m_Channel(channel) {}
    LogSubscription Subscribe(Handler handler);

private:
    int m_Channel;
};

class LogEvents {
public:
    static LogEvent OnMainThread() { return LogEvent(0); }
    static LogEvent OnAnyThread() { return LogEvent(1); }
};

}  // namespace engine
