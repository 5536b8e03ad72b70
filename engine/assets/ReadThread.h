// A single background thread that runs queued jobs in order: the asset loader's file reads
// and decoding, kept off the main thread. Post() is thread-safe. Destruction finishes the job
// that is running, drops the rest, and joins.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class ReadThread {
public:
    ReadThread();
    ~ReadThread();
    ReadThread(const ReadThread&) = delete;
    ReadThread& operator=(const ReadThread&) = delete;

    // Jobs must not throw; the loader's jobs catch everything themselves.
    void Post(std::function<void()> job);

private:
    void Run();

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Jobs;
    bool m_Stopping = false;
    std::thread m_Thread;
};

}  // namespace engine
