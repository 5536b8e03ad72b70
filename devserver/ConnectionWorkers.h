// The HTTP listener's task queue: each accepted connection runs on a worker thread of its own
// while it is open (cpp-httplib reads a connection's requests on the thread that took it).
// Workers start on demand up to `maxWorkers` and are reused; connections beyond that wait
// for a free worker. The database has its own, smaller pool, so this limit is about how many
// slow or idle connections may be open at once, not about how many requests run together.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace devserver {

class ConnectionWorkers : public httplib::TaskQueue {
public:
    explicit ConnectionWorkers(size_t maxWorkers);
    ~ConnectionWorkers() override;
    ConnectionWorkers(const ConnectionWorkers&) = delete;
    ConnectionWorkers& operator=(const ConnectionWorkers&) = delete;

    void enqueue(std::function<void()> job) override;
    // Runs what is queued, then joins every worker.
    void shutdown() override;

private:
    void Work();

    const size_t m_MaxWorkers;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Jobs;
    std::vector<std::thread> m_Workers;
    size_t m_Idle = 0;
    bool m_Stopping = false;
};

}  // namespace devserver
