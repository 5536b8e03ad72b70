#include "devserver/LogCopier.h"

#include <pthread.h>

namespace devserver {

namespace {

// The rest between two passes: the writer's own checkpoint, which alone lets the log start
// over, needs the checkpoint lock free now and then, and a pass that ran moments ago has
// left little to copy.
constexpr std::chrono::milliseconds kRest{20};

}  // namespace

LogCopier::LogCopier(const std::string& path) : m_Db(path), m_Thread([this] { Loop(); }) {
    pthread_setname_np(m_Thread.native_handle(), "db-log-copier");
}

LogCopier::~LogCopier() {
    {
        std::lock_guard lock(m_Mutex);
        m_Stopping = true;
    }
    m_Wake.notify_one();
    m_Thread.join();
}

void LogCopier::Nudge() {
    {
        std::lock_guard lock(m_Mutex);
        if (m_Asked) return;
        m_Asked = true;
    }
    m_Wake.notify_one();
}

int LogCopier::Passes() const {
    std::lock_guard lock(m_Mutex);
    return m_Passes;
}

void LogCopier::Loop() {
    std::unique_lock lock(m_Mutex);
    for (;;) {
        m_Wake.wait(lock, [this] { return m_Asked || m_Stopping; });
        if (m_Stopping) return;
        m_Asked = false;
        lock.unlock();
        try {
            m_Db.CopyLog();
        } catch (const DatabaseError&) {
            // Nothing is lost: the writer's own checkpoint copies the log all the same.
        }
        lock.lock();
        ++m_Passes;
        m_Wake.wait_for(lock, kRest, [this] { return m_Stopping; });
    }
}

}  // namespace devserver
