#include "devserver/ConnectionWorkers.h"

#include <system_error>

namespace devserver {

ConnectionWorkers::ConnectionWorkers(size_t maxWorkers) : m_MaxWorkers(maxWorkers < 1 ? 1 : maxWorkers) {}

ConnectionWorkers::~ConnectionWorkers() {
    shutdown();
}

void ConnectionWorkers::enqueue(std::function<void()> job) {
    std::lock_guard lock(m_Mutex);
    m_Jobs.push_back(std::move(job));
    // A new worker only when every one is busy: a stalled connection then never holds up
    // the next one while there is room for another thread.
    if (m_Idle < m_Jobs.size() && m_Workers.size() < m_MaxWorkers) {
        // Counted idle from now: it is on its way to take a job.
        ++m_Idle;
        try {
            m_Workers.emplace_back([this] { Work(); });
            return;
        } catch (const std::system_error&) {
            --m_Idle;  // no thread to spare: the job waits for a busy worker
        }
    }
    m_Wake.notify_one();
}

void ConnectionWorkers::shutdown() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_Mutex);
        m_Stopping = true;
        workers.swap(m_Workers);
    }
    m_Wake.notify_all();
    for (auto& worker : workers) worker.join();
}

void ConnectionWorkers::Work() {
    std::unique_lock lock(m_Mutex);
    for (;;) {
        m_Wake.wait(lock, [this] { return !m_Jobs.empty() || m_Stopping; });
        --m_Idle;
        if (m_Jobs.empty()) return;  // stopping, and nothing left to run
        std::function<void()> job = std::move(m_Jobs.front());
        m_Jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
        ++m_Idle;
    }
}

}  // namespace devserver
