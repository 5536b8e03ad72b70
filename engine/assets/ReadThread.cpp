/*
 * Keeps one thread asleep on a condition variable until a job or the stop flag arrives. The mutex
 * guards both but is released while a job runs, so a job may itself call Post().
 */
#include "engine/assets/ReadThread.h"

namespace engine {

// m_Thread is declared last, so the other members exist before Run() uses them.
ReadThread::ReadThread() : m_Thread([this] { Run(); }) {}

ReadThread::~ReadThread() {
    {
        std::lock_guard lock(m_Mutex);
        m_Stopping = true;
        m_Jobs.clear();
    }
    m_Wake.notify_one();
    m_Thread.join();
}

void ReadThread::Post(std::function<void()> job) {
    {
        std::lock_guard lock(m_Mutex);
        m_Jobs.push_back(std::move(job));
    }
    m_Wake.notify_one();
}

void ReadThread::Run() {
    std::unique_lock lock(m_Mutex);
    for (;;) {
        m_Wake.wait(lock, [this] { return m_Stopping || !m_Jobs.empty(); });
        if (m_Stopping) return;
        std::function<void()> job = std::move(m_Jobs.front());
        m_Jobs.pop_front();
        lock.unlock();
        job();
        job = nullptr;  // what the job captured goes here, off the lock
        lock.lock();
    }
}

}  // namespace engine
