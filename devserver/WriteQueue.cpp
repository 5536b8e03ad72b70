#include "devserver/WriteQueue.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace devserver {

namespace {

// How many jobs one transaction takes at most, so a long queue still commits in steps and the
// first callers hear back while later jobs run.
constexpr std::size_t kBatchLimit = 64;

}  // namespace

WriteQueue::WriteQueue(const std::string& path, std::mutex& writer)
    : m_Writer(writer), m_Db(path), m_Thread([this] { Loop(); }) {
    pthread_setname_np(m_Thread.native_handle(), "db-writer");
}

namespace {

// Every write of every request passes through this one thread, while the connection threads
// only parse and seal: under load the scheduler would give it one share among dozens and the
// queue would grow behind it. A higher priority lets it run as soon as work is queued. Where
// the process may not raise a priority (no CAP_SYS_NICE) the writer runs at the usual one.
void PreferTheWriter() {
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), -5);
}

}  // namespace

WriteQueue::~WriteQueue() {
    {
        std::lock_guard lock(m_Mutex);
        m_Stopping = true;
    }
    m_Queued.notify_one();
    m_Thread.join();
}

void WriteQueue::Run(const std::function<void(Database&)>& job) {
    Job entry;
    entry.work = &job;
    {
        std::unique_lock lock(m_Mutex);
        if (m_Stopping) throw DatabaseError("the database writer has stopped");
        m_Queue.push_back(&entry);
        m_Queued.notify_one();
        entry.finished.wait(lock, [&] { return entry.done; });
    }
    if (entry.error) std::rethrow_exception(entry.error);
}

void WriteQueue::Loop() {
    PreferTheWriter();
    std::vector<Job*> batch;
    for (;;) {
        {
            std::unique_lock lock(m_Mutex);
            m_Queued.wait(lock, [this] { return m_Stopping || !m_Queue.empty(); });
            if (m_Queue.empty()) return;  // stopping, and nothing is left to run
            batch.clear();
            while (!m_Queue.empty() && batch.size() < kBatchLimit) {
                batch.push_back(m_Queue.front());
                m_Queue.pop_front();
            }
        }
        RunBatch(batch);
        // Notified under the lock: a caller that sees its job done returns and its Job (and
        // condition variable) goes with it, which must not happen before the notify.
        std::lock_guard lock(m_Mutex);
        for (Job* job : batch) {
            job->done = true;
            job->finished.notify_one();
        }
    }
}

void WriteQueue::RunBatch(const std::vector<Job*>& batch) {
    // Every job ends with an error when the transaction as a whole is lost: what the jobs
    // that had succeeded wrote is not kept either.
    auto failAll = [&](std::exception_ptr error) {
        for (Job* job : batch) job->error = error;
    };
    std::lock_guard turn(m_Writer);
    try {
        m_Db.Prepare("BEGIN IMMEDIATE").Run();
    } catch (...) {
        failAll(std::current_exception());
        return;
    }
    // A job alone needs no savepoint: the transaction is its own, and rolls back with it.
    if (batch.size() == 1) {
        try {
            (*batch.front()->work)(m_Db);
            m_Db.Prepare("COMMIT").Run();
        } catch (...) {
            batch.front()->error = std::current_exception();
            try {
                m_Db.Prepare("ROLLBACK").Run();
            } catch (const DatabaseError&) {
                // SQLite may already have rolled back on its own; nothing is left to undo.
            }
        }
        return;
    }
    try {
        for (Job* job : batch) {
            m_Db.Prepare("SAVEPOINT request").Run();
            try {
                (*job->work)(m_Db);
                m_Db.Prepare("RELEASE request").Run();
            } catch (...) {
                job->error = std::current_exception();
                // Throws when SQLite has ended the transaction itself (after a disk error):
                // then the batch is lost, below.
                m_Db.Prepare("ROLLBACK TO request").Run();
                m_Db.Prepare("RELEASE request").Run();
            }
        }
        m_Db.Prepare("COMMIT").Run();
    } catch (...) {
        failAll(std::current_exception());
        try {
            m_Db.Prepare("ROLLBACK").Run();
        } catch (const DatabaseError&) {
            // SQLite may already have rolled back on its own; nothing is left to undo.
        }
    }
}

}  // namespace devserver
