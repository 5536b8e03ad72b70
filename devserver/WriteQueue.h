// The database's one writer: a thread with its own connection that runs the write jobs of
// all request threads, in the order they came, as many as are waiting in one transaction
// with a savepoint each (group commit). A job that throws rolls back its own changes alone;
// every caller returns only once its batch is committed, or throws what failed. Any thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devserver/Database.h"

namespace devserver {

class WriteQueue {
public:
    // `writer` is the lock that other connections' transactions of the same file take.
    WriteQueue(const std::string& path, std::mutex& writer);
    // Runs what is queued, then stops the thread.
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Runs `job` on the writer's connection inside a transaction and waits until that
    // transaction is committed. Rethrows the job's exception (its changes undone) or the
    // reason the transaction failed (nothing of it kept).
    void Run(const std::function<void(Database&)>& job);

private:
    struct Job {
        const std::function<void(Database&)>* work = nullptr;
        std::exception_ptr error;
        bool done = false;
        // Its own, so that a finished batch wakes its callers only, not every waiting one.
        std::condition_variable finished;
    };

    void Loop();
    void RunBatch(const std::vector<Job*>& batch);

    std::mutex& m_Writer;
    Database m_Db;
    std::mutex m_Mutex;
    std::condition_variable m_Queued;
    std::deque<Job*> m_Queue;
    bool m_Stopping = false;
    std::thread m_Thread;  // last: starts once everything above is ready
};

}  // namespace devserver
