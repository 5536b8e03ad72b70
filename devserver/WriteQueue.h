// The database's one writer: one connection that runs the write jobs of all request threads,
// in the order they came, as many as are waiting in one transaction with a savepoint each
// (group commit). The caller that finds the connection free runs the waiting jobs itself,
// its own first among them, so a request that meets no other costs no hand-over between
// threads; callers that arrive meanwhile wait, and the first of them leads the next batch.
// A job that throws rolls back its own changes alone; every caller returns only once its
// batch is committed, or throws what failed. The write-ahead log is copied into the database
// file mostly by a LogCopier, beside the writes. Any thread.
#pragma once

#include <semaphore.h>

#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <string>

#include "devserver/Database.h"
#include "devserver/LogCopier.h"

namespace devserver {

class WriteQueue {
public:
    // `writer` is the lock that other connections' transactions of the same file take.
    WriteQueue(const std::string& path, std::mutex& writer);
    // Every Run must have returned.
    ~WriteQueue() = default;
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Runs `job` on the writer's connection inside a transaction and waits until that
    // transaction is committed. Rethrows the job's exception (its changes undone) or the
    // reason the transaction failed (nothing of it kept).
    void Run(const std::function<void(Database&)>& job);
    // How many jobs wait for a batch to take them.
    size_t Waiting() const;

private:
    // Lives on its caller's stack. Whoever runs it posts `wake` once its outcome is set (or
    // to hand it the lead): a semaphore of its own wakes that caller alone, without a lock
    // that every woken caller would queue on, and the caller may return (and its Job go) the
    // moment its wait ends, as a post touches the semaphore no more after waking it.
    struct Job {
        Job();
        ~Job();
        Job(const Job&) = delete;
        Job& operator=(const Job&) = delete;
        const std::function<void(Database&)>* work = nullptr;
        std::exception_ptr error;
        bool lead = false;  // woken to run the next batch rather than because it ran
        sem_t wake;
    };

    // With m_Mutex held by `lock` and `own` queued: runs batches until `own` has run, then
    // hands the lead to the first job still waiting. Returns with the lock let go.
    void Lead(std::unique_lock<std::mutex>& lock, Job& own);
    // Every failure ends up in the jobs' errors. noexcept: an escape would leave the lead
    // taken and every later caller waiting for ever; better the process ends.
    void RunBatch(std::span<Job* const> batch) noexcept;

    std::mutex& m_Writer;
    LogCopier m_Copier;  // before the connection whose commits nudge it
    Database m_Db;
    mutable std::mutex m_Mutex;
    std::deque<Job*> m_Queue;
    bool m_Leading = false;  // a caller runs batches, or has been handed the lead
};

}  // namespace devserver
